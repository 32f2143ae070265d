#include "hunt/weapon/weapon_classes.h"

#include "hunt/weapon/bullet_detector.h"
#include "hunt/weapon/bullet_ray_hit.h"
#include "hunt/weapon/cam_ray.h"
#include "hunt/weapon/gun.h"
#include "hunt/weapon/organ_hits.h"
#include "hunt/weapon/presets.h"
#include "hunt/weapon/stand_ins.h"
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
    if (ViewCamera* cam = gun->followCam.get()) cam->object().set_parent(nullptr);
    gun->CamReset();
    gun->tempChk = false;
  }
  statics::follow::followChk = false;
}

void register_weapon_classes() {
  register_fps_classes();
  register_action_camera_classes();
  register_image_effects_classes();
  register_class<Gun>();
  register_class<bulletRayHit>();
  register_class<bulletRayHit1>();
  register_class<bulletRayHit2>();
  register_class<bulletDetector>();
  register_class<camRAy>();
  register_class<TimeManager_MQ>();
  register_class<follow>();
  register_class<BulletFollower>();
  register_class<bulletRotate>();
  register_class<camoff>();
  register_class<Hit_Brain>();
  register_class<Hit_Heart>();
  register_class<Hit_Lungs>();
  register_class<HitEffect>();
  register_class<DamageManager>();
  register_class<GamePlay_UI_Handler_B>();
  KitBullet::set_end_hook([](KitBullet&) { end_bullet_time(); });
}

}  // namespace hs
