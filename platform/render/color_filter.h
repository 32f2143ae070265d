// ColorFilter: a post effect on the camera of its object. Each pixel's
// luminance picks a colour along `ramp` (dark to bright), which is tinted
// and mixed with the original image by `strength`. The default ramp is the
// infrared look: cold blues for dark, through red and yellow, to white
// for bright. Switched on and off with the component.
//
// `heat` (0..1) blends the ramp's key from luminance to heat: how much a
// pixel's red stands above its green and blue, so that a red-hot body reads
// hot and white snow or pale sand read cold (a faint share of luminance
// keeps the land's shapes).
//
// Authored fields: ramp (up to 8 colours), tint, strength (0..1), heat (0..1).
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"

namespace hs {

class ColorFilter : public Component {
 public:
  static constexpr size_t kMaxRamp = 8;
  static void describe(ClassBuilder<ColorFilter>& c);

  const std::vector<glm::vec3>& ramp() const { return ramp_; }
  void set_ramp(std::vector<glm::vec3> ramp);
  const glm::vec4& tint() const { return tint_; }
  void set_tint(const glm::vec4& t) { tint_ = t; }
  float strength() const { return strength_; }
  void set_strength(float s);
  float heat() const { return heat_; }
  void set_heat(float h);

 private:
  std::vector<glm::vec3> ramp_{{0.02f, 0.0f, 0.2f}, {0.45f, 0.0f, 0.55f}, {0.9f, 0.15f, 0.1f}, {1.0f, 0.8f, 0.1f},
                               {1.0f, 1.0f, 0.95f}};
  glm::vec4 tint_{1.0f};
  float strength_ = 1.0f;
  float heat_ = 0.0f;
};

}  // namespace hs
