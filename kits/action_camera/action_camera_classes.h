// The action-camera kit's component classes, made known to scene files.
#pragma once

namespace hs {

void register_action_camera_classes();

}  // namespace hs
