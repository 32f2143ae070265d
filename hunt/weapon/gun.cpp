/*
 * Runs a scoped rifle from trigger pull to next chambered round. Shoot copies the bullet template
 * along the view's centre line, then either queues the copy for bulletOn or hands it to
 * bullet_time_, which takes over the view. What follows a shot is driven by on_frame: cycle moves
 * gunState on by game time and clip progress, and AmmoIn (chamber) and Clip (magazine) decide
 * whether it bolts or reloads. The zoom methods mostly just set Zooming and IndexZoom, and
 * on_frame eases the field of view towards them. After the frame hooks, on_after_frame drops the
 * slow claim once no bullet time needs it.
 */
#include "hunt/weapon/gun.h"

#include <cmath>

#include "hunt/events/hunt_events.h"
#include "hunt/weapon/bullet_time.h"
#include "hunt/animals/damage_manager.h"
#include "hunt/weapon/time_manager_mq.h"
#include "kits/action_camera/kit_bullet.h"
#include "kits/fps/player_controller.h"
#include "kits/image_effects/camera_focus_blur.h"
#include "platform/animation/clip_player.h"
#include "platform/audio/clip_library.h"
#include "platform/audio/sound_emitter.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_body.h"
#include "platform/render/view_camera.h"
#include "platform/ui/value_slider.h"
#include "platform/ui/widget_image.h"
#include "state/progress.h"
#include "state/progress_keys.h"
#include "hunt/weapon/cam_ray.h"
#include "platform/input/input_state.h"
#include "platform/ui/text_label.h"

namespace hs {

namespace {

// Where the follow camera rests under the view camera between shots.
const glm::vec3 kFollowRestPosition(-0.545f, 0.0699997f, -0.982f);
const glm::vec3 kFollowRestEuler(0.0f, 27.055f, 0.0f);

// Takes null, so the result of overlay() can be passed straight in when the level has no overlay.
void show(Object* o, bool on) {
  if (o) o->set_shown(on);
}

}  // namespace

void Gun::describe(ClassBuilder<Gun>& c) {
  c.field("Active", &Gun::Active);
  c.field("Bullets", &Gun::Bullets);
  c.field("Shell", &Gun::Shell);
  c.field("ShellSpawn", &Gun::ShellSpawn);
  c.field("NormalCamera", &Gun::NormalCamera);
  c.field("FireRate", &Gun::FireRate);
  c.field("KickPower", &Gun::KickPower);
  c.field("ZoomFOVLists", &Gun::ZoomFOVLists);
  c.field("IndexZoom", &Gun::IndexZoom);
  c.field("Offset", &Gun::Offset);
  c.field("CooldownTime", &Gun::CooldownTime);
  c.field("BoltTime", &Gun::BoltTime);
  c.field("HideGunWhileZooming", &Gun::HideGunWhileZooming);
  c.field("SoundGunFire", &Gun::SoundGunFire);
  c.field("SoundBoltStart", &Gun::SoundBoltStart);
  c.field("SoundBoltEnd", &Gun::SoundBoltEnd);
  c.field("SoundReloadStart", &Gun::SoundReloadStart);
  c.field("SoundReloadEnd", &Gun::SoundReloadEnd);
  c.field("SoundDryClick", &Gun::SoundDryClick);
  c.field("ChamberMark", &Gun::ChamberMark);
  c.field("ChamberText", &Gun::ChamberText);
  c.field("MouseSensitive", &Gun::MouseSensitive);
  c.field("SemiAuto", &Gun::SemiAuto);
  c.field("InfinityAmmo", &Gun::InfinityAmmo);
  c.field("BulletNum", &Gun::BulletNum);
  c.field("BulletDamage", &Gun::BulletDamage);
  c.field("OwnershipKey", &Gun::OwnershipKey);
  c.field("Spread", &Gun::Spread);
  c.field("Clip", &Gun::Clip);
  c.field("ClipSize", &Gun::ClipSize);
  c.field("AmmoIn", &Gun::AmmoIn);
  c.field("AmmoPack", &Gun::AmmoPack);
  c.field("MouseSensitiveZoom", &Gun::MouseSensitiveZoom);
  c.field("IdlePose", &Gun::IdlePose);
  c.field("ShootPose", &Gun::ShootPose);
  c.field("ReloadPose", &Gun::ReloadPose);
  c.field("BoltPose", &Gun::BoltPose);
  c.field("crossHairOwnUse", &Gun::crossHairOwnUse);
  c.field("simpleAim", &Gun::simpleAim);
  c.field("mainSlider", &Gun::mainSlider);
  c.field("followCam", &Gun::followCam);
  c.field("gunCam", &Gun::gunCam);
  c.field("firstGun", &Gun::firstGun);
  c.field("DummyModel", &Gun::DummyModel);
  c.field("gunHideParts", &Gun::gunHideParts);
  c.field("time", &Gun::time);
  c.field("followCamEndPosition", &Gun::followCamEndPosition);
  c.field("tempChk", &Gun::tempChk);
  c.field("followInitialPosition", &Gun::followInitialPosition);
  c.field("fireGlow", &Gun::fireGlow);
  c.operation("Shoot", &Gun::Shoot);
  c.operation("ZoomButton", &Gun::ZoomButton);
  c.operation("ZoomButton1", &Gun::ZoomButton1);
  c.operation("sliderValue", &Gun::sliderValue);
  c.operation("ZoomDelta", &Gun::ZoomDelta);
  c.operation("ZoomToggle", &Gun::ZoomToggle);
  c.operation("Zoom", &Gun::Zoom);
  c.operation("Reload", &Gun::Reload);
  c.operation("SetActive", &Gun::SetActive);
  // Shoot schedules the release through call_later with this same name, so the two spellings must
  // stay alike.
  c.operation("bulletOn", &Gun::bulletOn);
  c.operation("CamReset", &Gun::CamReset);
  c.operation("GunParts", &Gun::GunParts);
}

ClipPlayer* Gun::animation() const { return object().get<ClipPlayer>(); }

// The level index picks one of three overlays. The second remainder keeps a negative index in
// range: -1 gives (-1 + 3) % 3 = 2. A list shorter than the picked place gives null, which show()
// ignores.
Object* Gun::overlay() const {
  const int n = int(crossHairOwnUse.size());
  if (n == 0) return nullptr;
  const int i = ((GlobalScripts::CurrLevelIndex % 3) + 3) % 3;
  return i < n ? crossHairOwnUse[size_t(i)].get() : nullptr;
}

void Gun::play(const std::shared_ptr<const SoundClip>& clip) {
  if (!clip) return;
  if (SoundEmitter* s = audiosource.get()) s->play_one_shot(clip);
}

// The fallback uses only the value: 1 or more ends the slow claim instead of asking for full
// speed, and the length is ignored because nothing here recovers over time.
void Gun::slow_motion(float value, float length) {
  if (TimeManager_MQ* t = time.get()) {
    t->DoSlowotion(value, length);
    return;
  }
  // Without a time manager the scale still goes where it was asked.
  if (value >= 1.0f) engine().time().release(TimeClaim::kSlow);
  else engine().time().request(TimeClaim::kSlow, value);
}

// The field of view given here becomes the unzoomed one, which on_frame eases back to and
// SetActive restores.
void Gun::set_view(ViewCamera* camera, float field_of_view) {
  NormalCamera = Ref<ViewCamera>(camera);
  fovTemp = field_of_view;
}

void Gun::on_create() {
  // A hunt starts with no shot of the last one in flight: a player who left
  // during bullet time would otherwise carry its flags, and the first hit of
  // this hunt would go unpaid.
  statics::bulletRayHit::Bullet_hitted = false;
  statics::bulletRayHit::brain_s = false;
  statics::bulletRayHit::Heart_s = false;
  statics::bulletRayHit::lung_s = false;
  statics::follow::followChk = false;
  statics::Gun::camDetachChk = false;
  // The held pose is stored before the rifle is lowered by one unit. on_physics_step then eases it
  // up to the stored position; stored after the lowering, the rifle would stay low.
  rotationTemp = transform().local_rotation();
  positionTemp = transform().local_position();
  transform().set_local_position(positionTemp - glm::vec3(0.0f, 1.0f, 0.0f));
}

void Gun::on_start() {
  instance.set(this);
  // The bolt and reload states end on clip progress, so the clips have to advance even while the
  // rifle is out of view.
  if (ClipPlayer* anim = animation()) anim->set_animate_off_screen(true);
  // The player controller is looked for from the top of the hierarchy, since it need not be a
  // direct parent of the rifle.
  Object* root = &object();
  while (root->parent()) root = root->parent();
  if (auto* pc = root->get_in_children<PlayerController>(true)) FPSmotor = Ref<PlayerController>(pc);
  Zooming = false;
  if (auto* s = object().get<SoundEmitter>()) audiosource = Ref<SoundEmitter>(s);
  if (ViewCamera* cam = NormalCamera.get()) fovTemp = cam->field_of_view();
  // The chamber holds one cartridge. A bolt-action shot takes one off and the bolt runs only at 0,
  // so a larger number from a scene would fire several times without bolting.
  if (AmmoIn > 1) AmmoIn = 1;
}

void Gun::on_physics_step() {
  PlayerController* pc = FPSmotor.get();
  if (!pc || !Active) return;
  const float step = float(engine().clock().physics_step());
  // Half the player's speed picks the sway: from speed 2 the walking sway, above 4 the running
  // one. At speed 3, s is 1.5, so the rifle swings 0.02 sideways and 0.03 up and down. Standing
  // still, a is 0, which stops the motion and leaves a steady lift of 0.05 * 0.3 = 0.015.
  const float s = glm::clamp(glm::length(pc->velocity()) * 0.5f, 0.0f, 10.0f);
  float a = 0.0f, b = 0.05f;
  if (s > 2.0f) {
    a = 1.4f;
    b = 0.2f;
  } else if (s >= 1.0f) {
    a = 1.0f;
    b = 0.1f;
  }
  const float t = float(engine().clock().game_time());
  const glm::vec3 target =
      positionTemp + glm::vec3(b * std::sin(a * 5.0f * t) * 0.2f, b * std::cos(a * 10.0f * t) * 0.3f, 0.0f);
  Transform& tr = transform();
  // Covers a share of the remaining way at each physics step, 0.08 of it for a step of 0.02 s. The
  // clamp stops a long step from overshooting the target.
  tr.set_local_position(glm::mix(tr.local_position(), target, glm::clamp(4.0f * step, 0.0f, 1.0f)));
  // The tilt starts from the stored rotation, not the current one, so turning and strafing lean
  // the rifle without adding up over time. A strafe of 1 rolls it 7 degrees.
  const glm::vec3 euler = to_euler_degrees(rotationTemp) +
                          glm::vec3(pc->turn_delta().x, pc->turn_delta().y, pc->strafe().x * 7.0f);
  tr.set_local_rotation(glm::slerp(tr.local_rotation(), euler_degrees(euler), glm::clamp(3.0f * step, 0.0f, 1.0f)));
}

// The flash is timed in real seconds, so slow motion does not stretch it, and it outranks both
// other colours. The mark also waits for FireRate while the word does not, so it can be amber
// beside READY shortly after a semi-automatic shot.
void Gun::show_chamber() {
  const bool flash = engine().clock().real_time() < dry_flash_until_;
  const bool ready = ready_to_fire();
  if (WidgetImage* mark = ChamberMark.get())
    mark->set_color(flash ? glm::vec4(1.0f, 0.25f, 0.2f, 1.0f)
                          : ready ? glm::vec4(0.3f, 0.9f, 0.3f, 1.0f) : glm::vec4(1.0f, 0.7f, 0.2f, 1.0f));
  if (TextLabel* text = ChamberText.get()) text->set_text(flash ? "EMPTY" : cycle_word());
}

void Gun::skip_bullet_time() { bullet_time_.skip(*this); }

void Gun::on_frame() {
  // The kill camera is the player's: any press after the shot skips it.
  if (bullet_time_running() && engine().clock().frame_count() > shot_frame_ + 1)
    if (auto* input = engine().service<InputState>(); input && input->any_pressed()) skip_bullet_time();
  if (Active && object().shown()) show_chamber();
  if (!Zooming)
    if (ValueSlider* s = mainSlider.get()) s->set_value(0.0f);
  PlayerController* pc = FPSmotor.get();
  ViewCamera* view = NormalCamera.get();
  if (HideGunWhileZooming && pc && view && view->enabled()) pc->hide_rifle(!Zooming);
  ClipPlayer* anim = animation();
  // An inactive rifle, or one without a clip player, goes no further: its cycle stands still, and
  // it leaves the player's sensitivity and the field of view alone.
  if (!anim || !Active) return;
  cycle(*anim);
  if (pc) {
    const float sens = Zooming ? MouseSensitiveZoom : MouseSensitive;
    pc->sensitivity = glm::vec2(sens, sens);
    pc->scope_noise = Zooming;
  }
  if (view) {
    const float fov = view->field_of_view();
    if (!Zooming) {
      // A tenth of the gap is closed each frame: from 60 towards 20 the view goes to 56, then
      // 52.4. The pace therefore follows the frame rate, not the clock.
      view->set_field_of_view(fov + (fovTemp - fov) / 10.0f);
    } else if (!ZoomFOVLists.empty()) {
      // The clamp keeps the lookup inside the list whatever a scene or the slider has put in
      // IndexZoom.
      const float target = ZoomFOVLists[size_t(glm::clamp(IndexZoom, 0, int(ZoomFOVLists.size()) - 1))];
      // Narrower views turn more slowly: with MouseSensitive 1 and a field of view of 20 this
      // gives 0.32. The controller was given its value above, so the new one reaches it in the
      // next frame.
      MouseSensitiveZoom = MouseSensitive * 0.16f / 10.0f * target;
      view->set_field_of_view(fov + (target - fov) / 10.0f);
    }
  }
  // Sounds drop in pitch with slow motion, but no lower than half, even at bullet time's far
  // smaller scales.
  if (SoundEmitter* s = audiosource.get()) s->set_pitch(float(std::max(engine().clock().time_scale(), 0.5)));
}

void Gun::cycle(ClipPlayer& anim) {
  const double now = engine().clock().game_time();
  PlayerController* pc = FPSmotor.get();
  // A number outside the cycle (a scene's or a test's) starts it over.
  set_cycle_state(cycle_state());
  switch (cycle_state()) {
    case Cycle::kReady:
      // A loaded chamber rests here. An empty one starts the bolt if the magazine has a cartridge,
      // and otherwise asks for a reload.
      if (AmmoIn > 0) break;
      if (Clip <= 0) {
        set_cycle_state(Cycle::kReloadAsked);
        break;
      }
      anim.set_current_clip(BoltPose);
      anim.stop(BoltPose);
      anim.cross_fade(BoltPose, 0.5f, true);
      set_cycle_state(Cycle::kBolt);
      if (Zooming && pc) {
        pc->roll_offset = glm::vec3(0.0f, 0.0f, 20.0f);
        pc->kick = 0.2f;
      }
      play(SoundBoltStart);
      // The cartridge leaves the magazine as the bolt starts but reaches the chamber only near the
      // clip's end. From Clip 5 and AmmoIn 0 it goes to 4 and 0, then to 4 and 1.
      Clip -= 1;
      break;
    case Cycle::kCooldown:
      if (now >= cooldowntime + CooldownTime) set_cycle_state(Cycle::kReady);
      break;
    case Cycle::kBolt: {
      const double t = anim.normalized_time(BoltPose);
      // BoltTime is a fraction of the clip, not seconds. The test comes before the one for the
      // clip's end, so a long frame that passes both points still throws the casing. boltout,
      // cleared by Shoot, keeps it to one casing.
      if (t > BoltTime && Shell && ShellSpawn && !boltout) {
        throw_shell();
        boltout = true;
        if (Zooming && pc) {
          pc->roll_offset = glm::vec3(0.0f, 0.0f, -5.0f);
          pc->kick = 0.1f;
        }
      }
      if (t > 0.9) {
        AmmoIn = 1;
        set_cycle_state(Cycle::kReady);
        anim.cross_fade(IdlePose, ClipPlayer::kDefaultFade, true);
        play(SoundBoltEnd);
      }
      break;
    }
    case Cycle::kReloadAsked:
      // Without a reload clip, or with no cartridges left to load, the request is dropped, because
      // the reloading state could only end on that clip's progress.
      if (!anim.has_clip(ReloadPose) || (AmmoPack <= 0 && !InfinityAmmo)) {
        set_cycle_state(Cycle::kReady);
        break;
      }
      start_reload(anim);
      Zooming = false;
      set_cycle_state(Cycle::kReloading);
      play(SoundReloadStart);
      break;
    case Cycle::kReloading:
      if (!anim.has_clip(ReloadPose)) {
        set_cycle_state(Cycle::kReady);
        break;
      }
      // If another clip has become current, the reload starts again, since the magazine fills only
      // on the reload clip's own progress.
      if (anim.current_clip() != ReloadPose) start_reload(anim);
      if (anim.normalized_time(ReloadPose) > 0.8) {
        set_cycle_state(Cycle::kReady);
        // The magazine is set, not topped up. With ClipSize 30, a pack of 90 becomes 60 and Clip
        // 30, while a pack of 12 becomes 0 and Clip 12. InfinityAmmo leaves AmmoPack untouched.
        // The chamber is not filled here, so an empty one sends the next ready step to the bolt.
        if (InfinityAmmo) {
          Clip = ClipSize;
        } else if (AmmoPack < ClipSize) {
          Clip = AmmoPack;
          AmmoPack = 0;
        } else {
          AmmoPack -= ClipSize;
          Clip = ClipSize;
        }
        if (Clip > 0) {
          anim.cross_fade(IdlePose, ClipPlayer::kDefaultFade, true);
          play(SoundReloadEnd);
        }
      }
      break;
  }
}

void Gun::start_reload(ClipPlayer& anim) {
  anim.set_current_clip(ReloadPose);
  anim.stop(ReloadPose);
  anim.cross_fade(ReloadPose, 0.5f, true);
}

void Gun::throw_shell() {
  Object* shell = Shell.get();
  Object* spawn = ShellSpawn.get();
  if (!shell || !spawn) return;
  Object& copy = engine().copy(*shell, spawn->transform().position(), spawn->transform().rotation());
  copy.set_shown(true);
  if (auto* body = copy.get<PhysicsBody>()) {
    body->add_force(spawn->transform().right() * 2.0f, ForceKind::kImpulse);
    Random& r = engine().random();
    body->add_torque(glm::vec3(r.range(0.0f, 360.0f), r.range(0.0f, 360.0f), r.range(0.0f, 360.0f)) * 10.0f);
  }
  // The casing removes itself after 5 seconds, so casings do not pile up over a hunt.
  engine().destroy(copy, 5.0);
}

glm::vec3 Gun::spread_sample() {
  if (Spread <= 0) return glm::vec3(0.0f);
  Random& r = engine().random();
  return glm::vec3(float(r.range(-Spread, Spread)), float(r.range(-Spread, Spread)), float(r.range(-Spread, Spread)));
}

glm::vec3 Gun::bullet_direction(const glm::vec3& view_forward, const glm::vec3& spread) const {
  // Offset and spread count in thousandths of the unit forward vector: an offset of 10 at right
  // angles to it turns the bullet by about 0.57 degrees. Normalizing keeps the direction's length
  // at 1.
  return glm::normalize(view_forward + glm::vec3(Offset.x + spread.x, Offset.y + spread.y, spread.z) * 0.001f);
}

bool Gun::bullet_time_shot() const { return BulletTime::wanted(*this); }

bool Gun::bullet_time_running() { return BulletTime::running(); }

Gun::Cycle Gun::cycle_state() const {
  // The range is checked before the cast, so a stray gunState such as 7 reads as ready and never
  // becomes a Cycle without a name.
  return gunState >= int(Cycle::kReady) && gunState <= int(Cycle::kReloading) ? Cycle(gunState) : Cycle::kReady;
}

bool Gun::ready_to_fire() const {
  // FireRate matters mostly for semi-automatic fire, which stays in the ready state between shots.
  // With the default values a bolt-action rifle is held back longer by its cooldown.
  return Active && cycle_state() == Cycle::kReady && AmmoIn > 0 && engine().clock().game_time() > timefire + FireRate;
}

std::string Gun::cycle_word() const {
  if (cycle_state() == Cycle::kReloadAsked || cycle_state() == Cycle::kReloading) return "RELOAD";
  // An empty chamber reads BOLT even in the ready state, because that state is about to leave for
  // the bolt.
  if (cycle_state() == Cycle::kCooldown || cycle_state() == Cycle::kBolt || AmmoIn <= 0) return "BOLT";
  return "READY";
}

void Gun::Shoot() {
  const double now = engine().clock().game_time();
  // Shoot comes every frame the trigger is held: a new pull is one that did
  // not come in the frame before.
  const uint64_t frame = engine().clock().frame_count();
  // Calls in frames 100 and 101 are one held pull, and a call in 105 after them is a new one. A
  // second call within the same frame does not count as new either.
  const bool new_pull = last_pull_frame_ + 1 != frame && last_pull_frame_ != frame;
  last_pull_frame_ = frame;
  if (!Active) return;
  if (!ready_to_fire()) {
    // A pull that cannot fire clicks dry and flashes the chamber mark; the
    // same pull held on through the cycle clicks once.
    if (new_pull && frame != shot_frame_ + 1 && frame != shot_frame_) {
      play(SoundDryClick);
      dry_flash_until_ = engine().clock().real_time() + kDryFlashSeconds;
    }
    return;
  }
  // on_frame ignores presses until more than one frame after this, so the press that fired does
  // not also skip bullet time.
  shot_frame_ = frame;
  if (AmmoIn > 0) {
    if (PlayerController* pc = FPSmotor.get()) pc->kick = KickPower;
    play(SoundGunFire);
    ViewCamera* view = NormalCamera.get();
    Object* tmpl = Bullets.get();
    // Without a template or a view no bullet leaves, yet the shot still sounds, kicks and goes
    // through the cycle.
    for (int i = 0; i < BulletNum && tmpl && view; ++i) {
      WidgetImage* aim = simpleAim.get();
      // The mark's colour carries the aim reader's last result, so it must match on_animal_colour
      // exactly. A mark painted in another colour makes the shot count as off the animal.
      statics::follow::followChk = aim && aim->color() == camRAy::on_animal_colour(engine());
      const glm::ivec2 screen = view->screen_size();
      const glm::vec3 at = view->screen_to_world(glm::vec3(float(screen.x / 2), float(screen.y / 2), 0.0f));
      const glm::vec3 dir = bullet_direction(view->forward(), spread_sample());
      Object& b = engine().copy(*tmpl, at, look_rotation(dir));
      if (KitBullet* kb = b.get<KitBullet>(); kb && BulletDamage > 0) kb->set_damage(BulletDamage);
      b.set_shown(true);
      // Holds only the latest bullet of a shot with several; pending_ keeps those that await
      // release.
      bullet = b.ref();
      HuntEvents::of(engine()).publish(ShotFired{&b, at, now});
      // A new bullet has struck nothing yet, though the last may linger.
      Bullet_hitted = false;
      if (!bullet_time_shot()) {
        pending_.push_back(b.ref());
        // Several bullets schedule several calls. The first one releases the whole list and the
        // later ones find it empty.
        call_later("bulletOn", BulletTime::kReleaseDelay);
        continue;
      }
      bullet_time_.begin(*this, b, *view);
    }
    boltout = false;
    if (ClipPlayer* anim = animation()) {
      anim->stop_all();
      anim->play(ShootPose);
    }
    // Both waits start from the shot: FireRate is measured from timefire, CooldownTime from
    // cooldowntime.
    timefire = cooldowntime = now;
    // A semi-automatic shot throws its casing at once and feeds from the magazine, leaving AmmoIn
    // as it is: Clip 30 becomes 29. A bolt-action shot empties the chamber and leaves the magazine
    // to the bolt.
    if (SemiAuto) {
      throw_shell();
      if (Clip <= 0) set_cycle_state(Cycle::kReloadAsked);
      else Clip -= 1;
    } else {
      AmmoIn -= 1;
      set_cycle_state(Cycle::kCooldown);
    }
  }
  // Replaces the cooldown set just above. After a bolt-action rifle's last round, with Clip and
  // AmmoIn both 0, the reload comes first and the bolt then chambers from the new magazine.
  if (Clip <= 0) set_cycle_state(Cycle::kReloadAsked);
}

void Gun::bulletOn() {
  // Every bullet of the shot waiting for its release, not only the last one:
  // a bullet never released would never end.
  for (auto& r : std::exchange(pending_, {}))
    if (Object* b = r.get())
      if (auto* kb = b->get<KitBullet>()) kb->set_enabled(true);
}

Sequence Gun::GunParts() { return bullet_time_.hand_off(*this); }

void Gun::on_after_frame() {
  // The hunt runs at scale 1 whenever the view is on the rifle: restored
  // here, after every frame hook, so no recovery step later in the frame
  // leaves it lower, and also while a bullet lingers after its follow has
  // ended (or was never bullet time), so the hunt never crawls behind it.
  // A pause or a level's outcome holds its own scale until the hunt screen lets go.
  if (!bullet || !bullet_time_running()) engine().time().release(TimeClaim::kSlow);
  bullet_time_.after_frame(*this);
}

void Gun::CamReset() {
  Bullet_hitted = false;
  engine().time().release(TimeClaim::kSlow);
  if (ViewCamera* follow_cam = followCam.get()) {
    Object& o = follow_cam->object();
    // The parent is set before the rest pose, because that pose is local to the view camera; under
    // another parent the same numbers would put the camera elsewhere.
    if (ViewCamera* view = NormalCamera.get()) o.set_parent(&view->object(), false);
    BulletTime::glide(o, nullptr);
    if (auto* blur = o.get<CameraFocusBlur>()) blur->set_enabled(false);
    o.transform().set_local_position(kFollowRestPosition);
    o.transform().set_local_euler(kFollowRestEuler);
  }
  // An ordinary shot's bullet leaves a raised scope up, its reticle the mark.
  if (WidgetImage* a = simpleAim.get(); a && !Zooming) a->object().set_shown(true);
}

void Gun::ZoomButton() {
  Zooming = true;
  if (ValueSlider* s = mainSlider.get()) {
    s->object().set_shown(true);
    // Zero would mean a lowered scope. 0.15 is above it, yet sliderValue cuts it to zoom step 0.
    s->set_value(0.15f);
  }
  if (WidgetImage* a = simpleAim.get()) a->object().set_shown(false);
  show(overlay(), true);
}

void Gun::ZoomButton1() {
  Zooming = false;
  if (ValueSlider* s = mainSlider.get()) {
    s->set_value(0.0f);
    s->object().set_shown(false);
  }
  if (WidgetImage* a = simpleAim.get()) a->object().set_shown(true);
  show(overlay(), false);
}

bool Gun::available() const {
  if (OwnershipKey.empty()) return true;
  auto* progress = engine().service<Progress>();
  // Only a stored 1 counts as owned. Without the progress service, a rifle that has a key is
  // unavailable.
  return progress && progress->store().read_int(OwnershipKey) == 1;
}

void Gun::show_scope() {
  if (!Zooming) {
    ZoomButton1();
    return;
  }
  if (WidgetImage* a = simpleAim.get()) a->object().set_shown(false);
  show(overlay(), true);
  ValueSlider* s = mainSlider.get();
  if (!s) return;
  s->object().set_shown(true);
  // The slider's 0 means the scope is down, so at step 0 it keeps its place.
  const int step = IndexZoom;
  if (step > 0) s->set_value(float(step));
  // The step is written back after the slider moves, so a sliderValue call set off by that move
  // cannot change the zoom.
  IndexZoom = step;
}

void Gun::sliderValue() {
  ValueSlider* s = mainSlider.get();
  if (!s) return;
  const float v = s->value();
  if (IndexZoom <= int(ZoomFOVLists.size()) - 1) IndexZoom = int(v);
  // Any value above 0 raises the scope, even one that cuts to step 0, such as 0.4; exactly 0
  // lowers it.
  if (v > 0.0f) {
    Zooming = true;
    if (WidgetImage* a = simpleAim.get()) a->object().set_shown(false);
  } else if (v == 0.0f) {
    Zooming = false;
    if (WidgetImage* a = simpleAim.get()) a->object().set_shown(true);
    show(overlay(), false);
  }
}

// Only the sign of plus counts: 3 moves one step, as 1 does, and 0 steps down. The index stops at
// both ends of the list, and Zooming is not touched.
void Gun::ZoomDelta(int plus) {
  if (!Active) return;
  const int last = int(ZoomFOVLists.size()) - 1;
  if (plus > 0) {
    if (IndexZoom < last) ++IndexZoom;
  } else if (IndexZoom > 0) {
    --IndexZoom;
  }
}

void Gun::ZoomToggle() {
  const int last = int(ZoomFOVLists.size()) - 1;
  // With three fields of view and the scope down at step 0, presses give step 1, step 2, then down
  // at 0 again. With one field or none the scope never goes up this way.
  if (IndexZoom >= last) {
    Zooming = false;
    IndexZoom = 0;
    return;
  }
  Zooming = true;
  ++IndexZoom;
}

void Gun::Zoom() { Zooming = !Zooming; }

void Gun::OffsetAdjust(float x, float y) { Offset += glm::vec2(x, y); }

void Gun::Reload() {
  // A reload starts only from ready, so it cannot cut short a bolt or restart a running reload.
  // The rounds in magazine and chamber are dropped, not returned to AmmoPack, and the empty
  // chamber means the bolt must run before the next shot.
  if (cycle_state() != Cycle::kReady) return;
  Clip = 0;
  AmmoIn = 0;
  set_cycle_state(Cycle::kReloadAsked);
}

void Gun::SetActive(bool active) {
  Active = active;
  object().set_shown(active);
  if (active) instance.set(this);
  // Only a rifle being taken up changes the shelf: its own model is shown and the other children
  // are hidden. One being put away leaves that to its successor.
  if (Object* own = DummyModel.get(); active && own)
    if (Object* shelf = firstGun.get())
      for (auto& model : shelf->children()) model->set_shown(model.get() == own);
  IndexZoom = 0;
  Zooming = false;
  // A rifle shown here for the first time is created after this call and
  // lowers itself then; lowering it now would make its held pose a unit low.
  if (created()) transform().set_local_position(positionTemp - glm::vec3(0.0f, 1.0f, 0.0f));
  // The unzoomed field of view is set at once, not eased, so a rifle switch does not carry over
  // the last zoom. gunState is left alone, so an interrupted cycle goes on when the rifle is taken
  // up again.
  if (ViewCamera* view = NormalCamera.get()) view->set_field_of_view(fovTemp);
}

}  // namespace hs
