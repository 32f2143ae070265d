// Registers the action-camera kit's component classes.
#pragma once

namespace hs {

void register_action_camera_classes();

}  // namespace hs
