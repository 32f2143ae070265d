// The shot's pieces on the bullet: the zone scorer and the two look-ahead
// triggers.
//
// bulletRayHit (the scorer): its zone check, run by the bullet's impact
// message "DoHit" at each strike on a hit receiver. The first strike on an
// animal decides the bullet's zone (the organ its line passes through on
// that animal, else the head, else the body): it sets the organ flags,
// pays the zone and shows the hit message (unless the level is already
// decided) and deals that organ's wound, once per bullet. Each strike also
// deepens the slow motion on an animal ahead or drops the follow on an
// obstacle.
//
// bulletRayHit1 / bulletRayHit2: while the bullet is followed, each physics
// step they look 40 and 10 units ahead: an animal deepens the slow motion
// (the 10-unit one once per bullet), anything else ends the follow.
#pragma once

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "state/game_state.h"

namespace hs {

class bulletRayHit : public Component, public statics::bulletRayHit {
 public:
  static void describe(ClassBuilder<bulletRayHit>& c);

  void HittingDetect();

  // This bullet has decided its zone (once per bullet).
  bool hitted = false;
  bool firstDetecte = false;
  bool runningDetect = false;
  bool hitTarget = false;

  void on_start() override;
  void on_frame() override;
  // The flight is over: a bullet that struck no animal is a miss.
  void FlightEnded();
  // Kept empty: the zone check runs from the impact message.
  void on_physics_step() override {}

 private:
  bool miss_told_ = false;
  void pay(const struct ZoneRow& row);
  void resolve(class PhysicsWorld& physics, const glm::vec3& from, const glm::vec3& dir);
};

class bulletRayHit1 : public Component, public statics::bulletRayHit1 {
 public:
  static constexpr float kReach = 40.0f;
  static void describe(ClassBuilder<bulletRayHit1>& c);
  void RunningDetected();
  bool runningDetect = false;
  void on_start() override;
  void on_physics_step() override { RunningDetected(); }
};

class bulletRayHit2 : public Component {
 public:
  static constexpr float kReach = 10.0f;
  static void describe(ClassBuilder<bulletRayHit2>& c);
  void HittingDetect();
  bool hitTarget = false;
  void on_physics_step() override { HittingDetect(); }
};

}  // namespace hs
