// KitBullet: a fast projectile that finds what it strikes by casting along
// its path, reports to the action camera's preset, and hands strikes to
// hit receivers.
//
// Made (even while switched off): it records its start position, takes the
// action camera's current preset and calls its Shoot. Switched on (its
// release): its rigid body gets mass 1, no drag and the muzzle velocity
// along its forward axis; it records the shooting point, casts its first
// stretch, and when that strikes nothing and it flies straight (no
// gravity) it looks along its path up to `detector_length` and reports
// every hit receiver there as FirstDetected. Its lifetime runs from then.
//
// Each physics step it casts on from where its last cast ended to the end
// of the stretch it is about to fly, with the aim mask, so every metre of
// its path is checked once, and handles what it strikes nearest first. Colliders tagged in
// `ignore_tags` or with its own tag are passed through. A strike pushes the
// struck body, leaves a particle facing the surface (the receiver's, else
// its own; stuck to the collider when `sticky_particles`, gone after 7 s)
// and counts as a hit. On a receiver it also calls the preset's
// TargetHited, moves to the strike, calls the receiver's OnHit, sends
// "ApplyDamage" (its damage, as a number) to the struck object and its
// parents, and sends `impact_message` to its own object and its parents.
// Until something is struck it looks `running_length` ahead and reports
// the first receiver it finds there once, as TargetDetected. With
// `destroy_on_hit`, reaching `max_hits` or a collider tagged in
// `destroyer_tags` ends it: the preset's OnBulletDestroy, the message
// "FlightEnded" to its own object, it stops at that strike, and its object
// is destroyed 3 s later.
//
// End hook: when the object is destroyed for any reason, the hook that the
// game registered (set_end_hook) runs with the bullet, once, before the
// bullet's children go (a camera riding on it may be moved off in time).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"

namespace hs {

class ActionPreset;
class HitReceiver;
struct RayHit;

class KitBullet : public Component {
 public:
  static constexpr int32_t kAimMask = -738197525;  // every layer but 2, 4, 26, 27, 29
  // Sent to the bullet's own object when a strike ends its flight.
  static constexpr const char* kFlightEndedMessage = "FlightEnded";

  static void describe(ClassBuilder<KitBullet>& c);

  using EndHook = std::function<void(KitBullet&)>;
  // The game's reaction to any bullet's end; one per process.
  static void set_end_hook(EndHook hook);

  int damage() const { return damage_; }
  void set_damage(int d) { damage_ = d; }
  int hit_force() const { return hit_force_; }
  float muzzle_velocity() const { return muzzle_velocity_; }
  void set_muzzle_velocity(float v) { muzzle_velocity_ = v; }
  float lifetime() const { return lifetime_; }
  void set_lifetime(float s) { lifetime_ = s; }
  glm::vec3 start_position() const { return start_position_; }
  glm::vec3 shooting_point() const { return shooting_point_; }
  bool released() const { return released_; }
  // Game time of the release.
  double released_at() const { return released_at_; }
  bool ended() const { return ended_; }
  int hits() const { return hits_; }
  // Where it struck a hit receiver last, once it has.
  bool has_struck() const { return has_struck_; }
  glm::vec3 strike_point() const { return strike_point_; }
  // The hit receiver's object of the strike being handled now (or the last).
  Object* last_struck() const { return last_struck_.get(); }
  // Whether this bullet has struck that collider.
  bool struck(const Component& collider) const;
  ActionPreset* preset() const;

  void on_create() override;
  void on_switched_on() override;
  void on_physics_step() override;
  void on_switched_off() override;
  void on_destroy() override;

 private:
  glm::vec3 velocity() const;
  // Casts the stretch ahead and handles what it strikes; false once ended.
  bool fly(float length);
  void strike(const RayHit& hit, const glm::vec3& dir);
  void look_ahead(float length, bool report_all);
  bool passes(const Object& o) const;
  void end_flight();
  void run_end_hook();

  float muzzle_velocity_ = 790.0f;
  float detector_length_ = 2000.0f;
  float running_length_ = 40.0f;
  int damage_ = 10;
  bool has_struck_ = false;
  glm::vec3 strike_point_{0.0f};
  Ref<Object> last_struck_;
  int hit_force_ = 3000;
  float lifetime_ = 3.0f;
  int max_hits_ = 10;
  bool destroy_on_hit_ = true;
  std::vector<std::string> ignore_tags_{"Player"};
  std::vector<std::string> destroyer_tags_{"scene"};
  std::string impact_message_ = "DoHit";
  Ref<Object> hit_particle_;
  bool sticky_particles_ = false;
  int32_t aim_mask_ = kAimMask;

  glm::vec3 start_position_{0.0f};
  glm::vec3 shooting_point_{0.0f};
  Ref<ActionPreset> preset_;
  bool released_ = false;
  double released_at_ = 0.0;
  bool ended_ = false;
  bool struck_ = false;
  bool running_detected_ = false;
  bool skip_step_ = false;
  bool end_hook_ran_ = false;
  int hits_ = 0;
  float travelled_ = 0.0f;  // path length cast since the release
  glm::vec3 checked_to_{0.0f};  // where the last cast ended
  std::vector<Ref<Component>> struck_colliders_;  // each collider counts once
};

}  // namespace hs
