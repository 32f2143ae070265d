#include "kits/action_camera/action_camera_classes.h"

#include "kits/action_camera/action_camera.h"
#include "kits/action_camera/action_preset.h"
#include "kits/action_camera/hit_receiver.h"
#include "kits/action_camera/kit_bullet.h"
#include "kits/action_camera/smooth_follow.h"
#include "platform/core/class_registry.h"

namespace hs {

void register_action_camera_classes(ClassRegistry& registry) {
  register_class<ActionCamera>(registry);
  register_class<ActionPreset>(registry);
  register_class<KitBullet>(registry);
  register_class<HitReceiver>(registry);
  register_class<SmoothFollow>(registry);
}

}  // namespace hs
