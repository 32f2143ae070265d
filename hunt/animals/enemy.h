// Enemy: a simple animal that roams without a navigation mesh, on its
// own character mover.
//
// Every 100 to 499 frames it draws a new target point on the 400 m square
// round the world origin and, with equal chance, runs (state 0) or stands
// (state 1). Every frame it turns towards the target level with itself,
// blends its walking direction towards it while running, plays the run or
// idle clip on `Myself`, and falls when off the ground (the fall speed is
// never reset: on the ground the mover absorbs it).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"

namespace hs {

class CharacterMover;
class Object;
class SoundClip;

class Enemy : public Component {
 public:
  static constexpr float kFallAcceleration = -90.0f;
  static constexpr float kTurnRate = 5.0f;  // blend factor per second towards the target's facing
  static constexpr float kFade = 0.3f;

  static void describe(ClassBuilder<Enemy>& c);

  bool GroundChecking() const;

  float GravityMult = 1.0f;
  float Slip = 10.0f;
  float Speed = 3.0f;
  Ref<Object> Myself;
  glm::vec3 targetPosition{0.0f};
  int timethink = 0;
  std::string RunPose = "Run";
  std::string IdlePose = "Idle";
  float DistanceToGround = 0.1f;
  std::vector<std::shared_ptr<const SoundClip>> footstepSound;  // declared; no step plays it

  float fallvelocity = 0.0f;
  glm::vec3 moveDirection{0.0f};
  int state = 0;
  Ref<CharacterMover> characterController;
  bool isGrounded = false;

  void on_start() override;
  void on_frame() override;
};

}  // namespace hs
