#include "kits/action_camera/action_camera_classes.h"

#include "kits/action_camera/action_camera.h"
#include "kits/action_camera/action_preset.h"
#include "kits/action_camera/hit_receiver.h"
#include "kits/action_camera/kit_bullet.h"
#include "platform/core/class_registry.h"

namespace hs {

void register_action_camera_classes() {
  register_class<ActionCamera>();
  register_class<ActionPreset>();
  register_class<KitBullet>();
  register_class<HitReceiver>();
}

}  // namespace hs
