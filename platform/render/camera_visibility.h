// CameraVisibility: the renderer's answer to animation's OnScreenTest.
//
// An object is seen when any enabled ViewCamera whose layer mask takes a
// MeshVisual's layer has that mesh's bounding sphere inside its frustum,
// for the drawable MeshVisuals on the object and its children. It is the
// test the GL backend culls with, and it is pure camera math on the screen
// size of FrameDrawData, so headless runs judge exactly as windowed ones.
// An object with no MeshVisual below it counts as seen (nothing to judge
// by, and what it animates may matter for play); one whose meshes are all
// hidden, or that no camera looks at, does not.
//
// Animated components ask once per frame each, so the cameras are gathered
// once per frame (on the first question) and their frusta are rebuilt only
// when a camera moves or changes its lens; nothing is allocated once the
// lists have grown to the scene's size.
//
//   engine.add_service<OnScreenTest>(std::make_unique<CameraVisibility>(engine));
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/animation/on_screen_test.h"
#include "platform/core/handle.h"
#include "platform/render/frustum.h"

namespace hs {

class Engine;
class MeshVisual;
class ViewCamera;

class CameraVisibility : public OnScreenTest {
 public:
  explicit CameraVisibility(Engine& engine);

  bool on_screen(const Object& root) const override;
  // Whether any camera that takes its layer sees this one mesh now.
  bool sees(MeshVisual& visual) const;

  // New frames and scenes may bring or take cameras.
  void on_frame_start() override { stale_ = true; }
  void on_frame_end() override { stale_ = true; }
  void on_scene_activated(Scene&) override { stale_ = true; }
  void on_scene_unloading(Scene&) override { stale_ = true; }

 private:
  // A camera and the frustum made from the placement and lens it last had.
  struct Eye {
    Ref<ViewCamera> camera;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec4 lens{0.0f};  // field of view, near, far, aspect
    bool measured = false;
    bool on = false;      // enabled, shown, with a viewport to draw into
    bool listed = false;  // found by the last gathering
    uint32_t layer_mask = 0;
    Frustum frustum;
  };

  void gather() const;
  void collect(const Object& o) const;
  // Brings the frusta up to date with the cameras as they stand now.
  void refresh() const;
  bool sees_now(MeshVisual& visual) const;
  // -1: no MeshVisual in the subtree; 0: some, none seen; 1: one is seen.
  int judge(const Object& o) const;

  Engine& engine_;
  mutable std::vector<Eye> eyes_;
  mutable glm::ivec2 screen_{0};
  mutable bool stale_ = true;
  mutable bool any_on_ = false;
};

}  // namespace hs
