// The action-camera kit's component classes, made known to scene files.
#pragma once

namespace hs {

class ClassRegistry;

void register_action_camera_classes(ClassRegistry& registry);

}  // namespace hs
