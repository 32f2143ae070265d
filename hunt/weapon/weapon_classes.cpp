/*
 * Registers the weapon classes together with the kits they build on, and ties the end of a bullet
 * to the end of bullet time. The hook installed at registration calls end_bullet_time, which
 * resets the live rifle's view state and the shared follow flag.
 */
#include "hunt/weapon/weapon_classes.h"

#include "hunt/weapon/bullet_detector.h"
#include "hunt/weapon/bullet_ray_hit.h"
#include "hunt/weapon/cam_ray.h"
#include "hunt/weapon/gun.h"
#include "hunt/weapon/organ_hits.h"
#include "hunt/weapon/presets.h"
#include "hunt/weapon/time_manager_mq.h"
#include "kits/action_camera/action_camera_classes.h"
#include "kits/action_camera/kit_bullet.h"
#include "kits/fps/fps_classes.h"
#include "kits/image_effects/image_effects_classes.h"
#include "platform/core/class_registry.h"
#include "platform/render/view_camera.h"

namespace hs {

void end_bullet_time() {
  if (Gun* gun = statics::Gun::instance.get()) {
    // Unparented first, so the follow camera no longer moves with the object it was attached to.
    if (ViewCamera* cam = gun->followCam.get()) cam->object().set_parent(nullptr);
    gun->CamReset();
    gun->tempChk = false;
  }
  // Outside the rifle check, so the flag drops even when no rifle is live.
  statics::follow::followChk = false;
}

void register_weapon_classes(ClassRegistry& registry) {
  register_fps_classes(registry);
  register_action_camera_classes(registry);
  register_image_effects_classes(registry);
  register_class<Gun>(registry);
  register_class<bulletRayHit>(registry);
  register_class<bulletRayHit1>(registry);
  register_class<bulletRayHit2>(registry);
  register_class<bulletDetector>(registry);
  register_class<camRAy>(registry);
  register_class<TimeManager_MQ>(registry);
  register_class<follow>(registry);
  register_class<BulletFollower>(registry);
  register_class<bulletRotate>(registry);
  register_class<camoff>(registry);
  register_class<Hit_Brain>(registry);
  register_class<Hit_Heart>(registry);
  register_class<Hit_Lungs>(registry);
  register_class<HitEffect>(registry);
  // The bullet argument is ignored: whichever bullet triggers the hook, the one live rifle is
  // reset.
  KitBullet::set_end_hook([](KitBullet&) { end_bullet_time(); });
}

}  // namespace hs
