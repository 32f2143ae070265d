// Atmosphere: the scene-wide look that every camera shares: fog
// (exponential-squared by distance), the sky, ambient light from the sky
// above and the ground below, one sun, and the light rim that parts the
// animals from the ground. A sky material with light of its own overrides
// the light here while it is the sky (see material.h).
// The renderer holds the live values; environment set-up changes them at
// run time. Each scene starts from the defaults below, or from the values
// of its SceneAtmosphere component, which applies them when it is created
// (before other creations, so that set-up code can then change them).
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/render/material.h"

namespace hs {

struct Atmosphere {
  bool fog = false;
  glm::vec4 fog_color{0.5f, 0.5f, 0.5f, 1.0f};
  float fog_density = 0.01f;
  // The sky of cameras that clear to the sky; null: the default gradient.
  std::shared_ptr<Material> sky;
  glm::vec3 ambient{0.45f};         // on faces turned to the sky
  glm::vec3 ground_ambient{0.45f};  // on faces turned to the ground
  glm::vec3 sun_direction{-0.3f, -1.0f, 0.45f};  // the way the light travels
  glm::vec3 sun_color{0.85f};
  glm::vec3 rim{0.0f};  // on skinned meshes, strongest at their outline

  // The light of `sky` where it has its own.
  void take_sky_light();
};

class SceneAtmosphere : public Component {
 public:
  static void describe(ClassBuilder<SceneAtmosphere>& c);

  void on_create() override;

  // What this component applies.
  Atmosphere values() const;

 private:
  bool fog_ = false;
  glm::vec4 fog_color_{0.5f, 0.5f, 0.5f, 1.0f};
  float fog_density_ = 0.01f;
  MaterialRef sky_;
  glm::vec3 ambient_{0.45f};
  glm::vec3 ground_ambient_{-1.0f};  // negative: the same as ambient
  glm::vec3 rim_{0.0f};
  glm::vec3 sun_direction_{-0.3f, -1.0f, 0.45f};
  glm::vec3 sun_color_{0.85f};
};

}  // namespace hs
