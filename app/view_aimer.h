// The automation runner's `aim_at`: turns the player's view camera so that
// its forward axis passes through a target (the centre of the target's
// collider where it has one, else its position). The view camera is the
// shown ViewCamera on an object tagged "MainCamera", else the shown camera
// with the lowest depth, the one that draws the scene first. Until the
// player controller exists, the camera's own object turns.
#pragma once

#include "app/automation_hooks.h"

namespace hs {

class ViewCamera;

class CameraAimer : public ViewAimer {
 public:
  std::string aim_at(Engine& engine, Object& target) override;

  // The camera `aim_at` turns, or nullptr.
  static ViewCamera* view_camera(Engine& engine);
};

}  // namespace hs
