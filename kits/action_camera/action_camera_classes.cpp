/*
 * Hands SmoothFollow to the given class registry through a single call to register_class.
 */
#include "kits/action_camera/action_camera_classes.h"

#include "kits/action_camera/smooth_follow.h"
#include "platform/core/class_registry.h"

namespace hs {

void register_action_camera_classes(ClassRegistry& registry) { register_class<SmoothFollow>(registry); }

}  // namespace hs
