// PrisonDogcontroller: a guard dog that chases the player on the
// navigation mesh and bites while close.
//
// Closer than `max_followdistance` it heads for the player, stopping
// `navstopdistance` short, and its animator's "speed" follows its ground
// speed. Within the agent's stopping distance it turns to the player and
// bites each time the seconds collected in range pass `punchRate` (so with
// 0, every second frame). A bite triggers "Attack", plays `attacksound`
// and keeps the bite collider `enemycol` on from 0.5 s to 1.5 s after it
// starts (what that collider carries does the damage); the barking loop
// resumes when it goes off. `dead` stops the dog for good.
#pragma once

#include <memory>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"

namespace hs {

class ClipStateMachine;
class CollisionCapsule;
class NavAgent;
class Object;
class SoundClip;
class SoundEmitter;

class PrisonDogcontroller : public Component {
 public:
  static constexpr double kColliderOn = 0.5;
  static constexpr double kColliderOff = 1.5;
  static constexpr float kBiteVolume = 0.6f;
  static constexpr float kTurnRate = 6.0f;

  static void describe(ClassBuilder<PrisonDogcontroller>& c);

  void UpdateRotation();
  void re_oncollider();
  void re_offcollider();
  int bites() const { return bites_; }

  float max_followdistance = 25.0f;
  float navstopdistance = 2.0f;
  float punchRate = 0.0f;
  bool dead = false;
  Ref<CollisionCapsule> enemycol;
  std::shared_ptr<const SoundClip> barksound;
  std::shared_ptr<const SoundClip> attacksound;
  std::shared_ptr<const SoundClip> runningsound;
  Ref<Object> Target;

  Ref<NavAgent> navAgent;
  Ref<SoundEmitter> audio;
  Ref<ClipStateMachine> animator;
  float distance = 0.0f;
  bool canPunch = false;
  bool punch = false;
  float rate = 0.0f;

  void on_start() override;
  void on_frame() override;

 private:
  void bite();
  int bites_ = 0;
};

}  // namespace hs
