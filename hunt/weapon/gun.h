// Gun: the player's scoped rifle. It aims with the view camera, zooms
// through its list of fields of view, fires bullets from the centre of the
// view, runs the bolt-action and magazine cycle with its clips and sounds,
// sways with the player's walk, and for the shot that can finish the level
// hands the view to the follow camera (bullet time, hunt/weapon/bullet_time.h)
// until the bullet ends.
//
// The cycle (Gun::Cycle, kept as its number in gunState): ready, cooldown after a
// bolt-action shot, bolt, reload asked for, reloading. A bolt-action shot empties the
// chamber; CooldownTime later the bolt clip runs, taking a cartridge from
// the magazine (the casing flies at BoltTime of the clip) and chambering it
// at 0.9 of the clip. An empty magazine reloads first.
//
// All waits are game time, so they stretch in bullet time. The rifle's
// after-frame step is where an idle hunt comes back to time scale 1 and the
// view comes back from the follow camera once the bullet is gone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "hunt/weapon/bullet_ray_hit.h"
#include "hunt/weapon/bullet_time.h"
#include "kits/fps/weapon.h"
#include "state/game_state.h"

namespace hs {

class ClipPlayer;
class TextLabel;
class ParticleEffect;
class PlayerController;
class SoundClip;
class SoundEmitter;
class TimeManager_MQ;
class ValueSlider;
class ViewCamera;
class WidgetImage;

class Gun : public bulletRayHit, public statics::Gun, public Weapon {
 public:
  // Real seconds the chamber mark flashes at a dry pull.
  static constexpr double kDryFlashSeconds = 0.35;

  // The fire, bolt and reload cycle. Scenes and the state dump keep it as
  // its number in `gunState`; the code goes by these names.
  enum class Cycle { kReady = 0, kCooldown = 1, kBolt = 2, kReloadAsked = 3, kReloading = 4 };
  // `gunState` by name; a number outside the cycle reads as ready.
  Cycle cycle_state() const;
  void set_cycle_state(Cycle state) { gunState = int(state); }

  static void describe(ClassBuilder<Gun>& c);

  // What the weapon handler, the screen's buttons and the bullet's end
  // hook call.
  void Shoot();
  void ZoomButton();
  void ZoomButton1();
  void sliderValue();
  void ZoomDelta(int plus);
  void ZoomToggle();
  void Zoom();
  void OffsetAdjust(float x, float y);
  void Reload();
  void SetActive(bool active);
  void bulletOn();
  void CamReset();
  Sequence GunParts();

  // Weapon, for the FPS kit's handler. The controllers' zoom commands (the
  // right button, the wheel, the touch zoom pad) raise and drop the scope as
  // the screen's buttons do: with its overlay, the aim mark and the slider.
  void fire() override { Shoot(); }
  void zoom_flip() override {
    Zoom();
    show_scope();
  }
  void zoom_step(int steps) override {
    ZoomDelta(steps);
    if (Zooming) show_scope();
  }
  void reload() override { Reload(); }
  void zoom_toggle() override {
    ZoomToggle();
    show_scope();
  }
  void aim_offset(float x, float y) override { OffsetAdjust(x, y); }
  void scope_up() override { ZoomButton(); }
  void scope_down() override { ZoomButton1(); }
  void zoom_slider_moved() override { sliderValue(); }
  void set_weapon_active(bool active) override { SetActive(active); }
  int zoom_step_count() const override { return int(ZoomFOVLists.size()); }
  bool available() const override;
  void set_view(ViewCamera* camera, float field_of_view) override;

  // The three random spread components of one bullet (each -Spread .. Spread-1).
  glm::vec3 spread_sample();
  // The direction a bullet flies for a view forward and a spread sample.
  glm::vec3 bullet_direction(const glm::vec3& view_forward, const glm::vec3& spread) const;
  // Whether this shot may finish the level (bullet time).
  bool bullet_time_shot() const;
  // Whether the live rifle has handed the view to the follow camera.
  static bool bullet_time_running();
  // The player's skip of the kill camera: the view comes back at once and
  // the bullet flies on at full speed to the same strike.
  void skip_bullet_time();
  // Whether the rifle could fire now (a round chambered, no cycle running).
  bool ready_to_fire() const;
  // The word the chamber indicator shows for the state of the cycle.
  std::string cycle_word() const;

  bool Active = true;
  Ref<Object> Bullets;
  Ref<Object> Shell;
  Ref<Object> ShellSpawn;
  Ref<ViewCamera> NormalCamera;
  float FireRate = 0.2f;
  float KickPower = 10.0f;
  std::vector<float> ZoomFOVLists;
  int IndexZoom = 0;
  glm::vec2 Offset{0.0f};
  float CooldownTime = 0.8f;
  float BoltTime = 0.35f;
  bool HideGunWhileZooming = true;
  std::shared_ptr<const SoundClip> SoundGunFire, SoundBoltStart, SoundBoltEnd, SoundReloadStart, SoundReloadEnd;
  // A trigger pull that cannot fire.
  std::shared_ptr<const SoundClip> SoundDryClick;
  // The rifle's state on the hunt screen: a mark and its word (READY, BOLT,
  // RELOAD); the mark flashes at a dry pull.
  Ref<WidgetImage> ChamberMark;
  Ref<TextLabel> ChamberText;
  float MouseSensitive = 1.0f;
  bool Zooming = false;
  bool SemiAuto = false;
  bool InfinityAmmo = true;
  int BulletNum = 1;
  // Damage of this rifle's bullets; 0 keeps the bullet template's own, so
  // rifles share one bullet and still hit as hard as their armory sheet says.
  int BulletDamage = 0;
  // The progress key that says the player owns this rifle ("Gun3"); empty
  // for one owned from the start. Switching rifles passes over unowned ones.
  std::string OwnershipKey;
  int Spread = 0;
  int Clip = 30;
  int ClipSize = 30;
  int AmmoIn = 1;
  int AmmoPack = 90;
  float MouseSensitiveZoom = 0.5f;
  bool boltout = false;
  double timefire = 0.0;
  int gunState = int(Cycle::kReady);
  Ref<SoundEmitter> audiosource;
  float fovTemp = 60.0f;
  double cooldowntime = 0.0;
  glm::quat rotationTemp{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 positionTemp{0.0f};
  std::string IdlePose = "Idle", ShootPose = "Shoot", ReloadPose = "Reload", BoltPose = "Bolt";
  Ref<PlayerController> FPSmotor;
  std::vector<Ref<Object>> crossHairOwnUse;
  Ref<WidgetImage> simpleAim;
  Ref<ValueSlider> mainSlider;
  Ref<ViewCamera> followCam;
  Ref<ViewCamera> gunCam;
  Ref<Object> bullet;
  Ref<Object> firstGun;
  // This rifle's own model among firstGun's children: taken up, the rifle
  // shows it there, so bullet time shows the rifle that fired.
  Ref<Object> DummyModel;
  std::vector<Ref<Object>> gunHideParts;
  Ref<TimeManager_MQ> time;
  Ref<Object> followCamEndPosition;
  bool tempChk = false;
  Ref<Object> followInitialPosition;
  Ref<ParticleEffect> fireGlow;

  void on_create() override;
  void on_start() override;
  void on_frame() override;
  void on_physics_step() override;
  void on_after_frame() override;

 private:
  friend class BulletTime;

  ClipPlayer* animation() const;
  Object* overlay() const;
  // The screen follows Zooming and IndexZoom: overlay, aim mark, slider.
  void show_scope();
  void play(const std::shared_ptr<const SoundClip>& clip);
  void throw_shell();
  void cycle(ClipPlayer& anim);
  void start_reload(ClipPlayer& anim);
  void slow_motion(float value, float length);
  void show_chamber();
  uint64_t last_pull_frame_ = 0;  // frame of the last trigger pull (held or not)
  uint64_t shot_frame_ = 0;       // frame of the last shot
  double dry_flash_until_ = -1.0; // real time
  // Bullets of the shot that bulletOn releases.
  std::vector<Ref<Object>> pending_;
  BulletTime bullet_time_;
};

}  // namespace hs
