// Registers the action-camera kit's component classes.
#pragma once

namespace hs {

class ClassRegistry;

void register_action_camera_classes(ClassRegistry& registry);

}  // namespace hs
