#include "hunt/weapon/bullet_time.h"

#include "hunt/animals/damage_manager.h"
#include "hunt/events/hunt_events.h"
#include "hunt/weapon/bullet_detector.h"
#include "hunt/weapon/gun.h"
#include "kits/action_camera/kit_bullet.h"
#include "kits/action_camera/smooth_follow.h"
#include "kits/image_effects/camera_focus_blur.h"
#include "kits/tween/tweens.h"
#include "platform/core/engine.h"
#include "platform/render/effects/motion_trail.h"
#include "platform/render/effects/particle_effect.h"
#include "platform/render/view_camera.h"
#include "platform/ui/value_slider.h"
#include "platform/ui/widget_image.h"
#include "state/progress.h"
#include "state/progress_keys.h"

namespace hs {

namespace {

void show_if(Object* o, bool on) {
  if (o) o->set_shown(on);
}

}  // namespace

void BulletTime::glide(Object& camera, Object* target) {
  auto* follow = camera.get<SmoothFollow>();
  if (!follow) return;
  if (target) follow->target = target->ref();
  follow->set_enabled(target != nullptr);
}

bool BulletTime::wanted(const Gun& gun) {
  const HuntScreenLink* screen = HuntEvents::of(gun.engine()).screen();
  if (!statics::follow::followChk || !gun.bullet || !screen) return false;
  // The player may turn the bullet camera off: the shot resolves at speed.
  if (auto* progress = gun.engine().service<Progress>();
      progress && progress->store().read_int(keys::kBulletCameraOff) == 1)
    return false;
  return screen->kills_needed(GlobalScripts::CurrLevelIndex) - statics::DamageManager::KilledAnimal == 1;
}

bool BulletTime::running() {
  const Gun* g = statics::Gun::instance.get();
  const ViewCamera* view = g ? g->NormalCamera.get() : nullptr;
  return view && !view->enabled();
}

void BulletTime::begin(Gun& gun, Object& bullet, ViewCamera& view) {
  Engine& engine = gun.engine();
  ViewCamera* follow_cam = gun.followCam.get();
  if (follow_cam) {
    if (Object* init = gun.followInitialPosition.get())
      follow_cam->transform().set_rotation(init->transform().rotation());
    follow_cam->set_enabled(true);
  }
  if (ParticleEffect* glow = gun.fireGlow.get()) glow->play();
  if (!view.enabled()) return;
  view.set_enabled(false);
  if (ViewCamera* g = gun.gunCam.get()) g->set_enabled(false);
  show_if(gun.firstGun.get(), true);
  for (auto& p : gun.gunHideParts) show_if(p.get(), false);
  if (Object* animal_cam = engine.find("AnimalCamera"))
    if (auto* c = animal_cam->get<ViewCamera>()) c->set_enabled(false);
  gun.slow_motion(kTriggerScale, kTriggerLength);
  if (follow_cam)
    if (Object* end = gun.followCamEndPosition.get(); end)
      if (auto* tweens = engine.service<Tweens>())
        tweens->move_to(follow_cam->object(), end->transform().position(), {.seconds = kReleaseDelay});
  show_if(gun.overlay(), false);
  if (WidgetImage* a = gun.simpleAim.get()) a->object().set_shown(false);
  // The zoom slider goes with the scope it belongs to.
  if (ValueSlider* sl = gun.mainSlider.get()) sl->object().set_shown(false);
  bullet_ = bullet.ref();
  start_ = engine.clock().real_time();
  strike_seen_ = -1.0;
  gun.start_sequence(gun.GunParts());
}

Sequence BulletTime::hand_off(Gun& gun) {
  Ref<Object> shot = bullet_;
  // The bullet leaves as early as an ordinary shot's: the quarry does not
  // wait for the camera.
  co_await game_seconds(kReleaseDelay - kParentDelay);
  ViewCamera* follow_cam = gun.followCam.get();
  if (Object* b = shot.get(); b && follow_cam) {
    if (auto* tweens = gun.engine().service<Tweens>()) tweens->look_at(follow_cam->object(), *b, {.seconds = 0.01});
    follow_cam->object().set_parent(b);
  }
  co_await game_seconds(kParentDelay);
  if (Object* b = shot.get())
    if (auto* kb = b->get<KitBullet>()) kb->set_enabled(true);
  // A player who skipped the kill camera keeps full speed.
  if (bulletDetector* d = statics::bulletDetector::instance.get(); d && running())
    d->slowMotionNow(kReleaseScale, kFlightLength);
  co_await game_seconds(kTrailDelay);
  if (Object* b = shot.get(); b && gun.enabled()) {
    show_if(b->child(0), false);
    show_if(b->child(1), false);
    if ((follow_cam = gun.followCam.get())) {
      glide(follow_cam->object(), b);
      if (auto* blur = follow_cam->object().get<CameraFocusBlur>()) blur->set_enabled(true);
    }
    if (auto* trail = b->get_in_children<MotionTrail>(true)) trail->set_enabled(true);
  }
  if (bulletDetector* d = statics::bulletDetector::instance.get(); d && running())
    d->slowMotionNow(kTrailScale, kFlightLength);
  co_await game_seconds(kGlowDelay);
  if (ParticleEffect* glow = gun.fireGlow.get()) glow->stop();
  show_if(gun.firstGun.get(), false);
  for (auto& p : gun.gunHideParts) show_if(p.get(), true);
}

void BulletTime::after_frame(Gun& gun) {
  Engine& engine = gun.engine();
  Object* bullet = gun.bullet.get();
  // The view gives way a few real seconds after the strike (and after a
  // long flight in any case): a bullet that lingers in deep slow motion
  // would otherwise hold the hunt still for most of a minute.
  if (bullet && running()) {
    const double now = engine.clock().real_time();
    if (statics::bulletRayHit::Bullet_hitted && strike_seen_ < 0.0) {
      strike_seen_ = now;
      hold_on_impact(gun);
    }
    if ((strike_seen_ >= 0.0 && now - strike_seen_ > kAfterStrikeSeconds) || now - start_ > kFlightSeconds)
      statics::follow::followChk = false;
  }
  ViewCamera* follow_cam = gun.followCam.get();
  if (bullet && statics::Gun::camDetachChk) {
    if (follow_cam) follow_cam->object().set_parent(nullptr);
    statics::Gun::camDetachChk = false;
  }
  if (!statics::follow::followChk || !bullet) {
    give_view_back(gun);
    return;
  }
  if (gun.tempChk && follow_cam)
    if (Object* point = bullet->child("point2"))
      if (auto* tweens = engine.service<Tweens>())
        tweens->move_to(follow_cam->object(), point->transform().position(), {.seconds = 0.1});
}

void BulletTime::skip(Gun& gun) {
  if (!running()) return;
  statics::follow::followChk = false;
  gun.engine().time().release(TimeClaim::kSlow);
  give_view_back(gun);
}

void BulletTime::give_view_back(Gun& gun) {
  ViewCamera* view = gun.NormalCamera.get();
  if (view && !view->enabled()) {
    view->set_enabled(true);
    if (ViewCamera* g = gun.gunCam.get()) g->set_enabled(true);
    // Back from bullet time with the scope down, as its hidden overlay says.
    gun.ZoomButton1();
  }
  if (ViewCamera* follow_cam = gun.followCam.get()) follow_cam->set_enabled(false);
}

// The bullet flies on through the animal it paid for: the follow camera
// stays with the impact and frames it instead of chasing the bullet away.
void BulletTime::hold_on_impact(Gun& gun) {
  ViewCamera* cam = gun.followCam.get();
  Object* b = gun.bullet.get();
  if (!cam || !b) return;
  auto* follow = cam->object().get<SmoothFollow>();
  auto* kb = b->get<KitBullet>();
  if (!follow || !follow->enabled() || !kb || !kb->has_struck()) return;
  cam->object().set_parent(nullptr);
  follow->hold_on(kb->strike_point(), b->transform().forward());
}

}  // namespace hs
