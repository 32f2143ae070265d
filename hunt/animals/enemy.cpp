/*
 * Drives a roaming animal from a frame countdown and random choices. Each frame works in a fixed
 * order: pick or keep a target, test the ground, turn, set the walking direction by state, then
 * move. The fall speed is carried from frame to frame, and moveDirection smooths the start of a
 * run.
 */
#include "hunt/animals/enemy.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/animation/clip_player.h"
#include "platform/audio/clip_library.h"
#include "platform/core/engine.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics_world.h"

namespace hs {

void Enemy::describe(ClassBuilder<Enemy>& c) {
  c.field("GravityMult", &Enemy::GravityMult);
  c.field("Slip", &Enemy::Slip);
  c.field("Speed", &Enemy::Speed);
  c.field("Myself", &Enemy::Myself);
  c.field("targetPosition", &Enemy::targetPosition);
  c.field("timethink", &Enemy::timethink);
  c.field("RunPose", &Enemy::RunPose);
  c.field("IdlePose", &Enemy::IdlePose);
  c.field("DistanceToGround", &Enemy::DistanceToGround);
  c.field("state", &Enemy::state);
}

void Enemy::on_start() {
  if (!Myself) Myself = object().ref();
  if (auto* mover = object().get<CharacterMover>()) characterController = Ref<CharacterMover>(mover);
  if (Object* me = Myself.get())
    if (auto* clips = me->get<ClipPlayer>()) clips->play_queued(IdlePose);
}

bool Enemy::GroundChecking() const {
  const auto* shape = object().get<CollisionShape>();
  if (!shape) return false;
  if (const CharacterMover* mover = characterController.get(); mover && mover->is_grounded()) return true;
  const PhysicsWorld* physics = engine().service<PhysicsWorld>();
  return physics && physics->raycast(shape->bounds_center(), {0.0f, -1.0f, 0.0f}, DistanceToGround + 0.1f);
}

void Enemy::on_frame() {
  Random& random = engine().random();
  // Counts frames, not seconds, so 300 lasts 5 s at 60 frames a second. With the default of 0 a
  // target is drawn on the first frame.
  if (timethink <= 0) {
    const int x = random.range(-200, 200);
    const int z = random.range(-200, 200);
    targetPosition = glm::vec3(float(x), 0.0f, float(z));
    timethink = random.range(100, 500);
    state = random.range(0, 2);
  } else {
    --timethink;
  }
  isGrounded = GroundChecking();

  const float dt = float(engine().clock().game_delta());
  const glm::vec3 here = transform().position();
  targetPosition.y = here.y;
  const glm::vec3 to_target = targetPosition - here;
  const glm::vec3 d = glm::length(to_target) > 1e-6f ? glm::normalize(to_target) : glm::vec3(0.0f);
  if (d != glm::vec3(0.0f)) {
    glm::quat from = transform().rotation();
    glm::quat to = look_rotation(d);
    // q and -q are the same rotation; flipping the sign makes the blend take the shorter way
    // round.
    if (glm::dot(from, to) < 0.0f) to = -to;
    // At 60 frames a second each frame covers 5/60, about 8%, of the remaining turn; the clamp
    // stops a long frame from overshooting.
    transform().set_rotation(glm::normalize(glm::lerp(from, to, std::clamp(kTurnRate * dt, 0.0f, 1.0f))));
  }

  ClipPlayer* clips = Myself ? Myself.get()->get<ClipPlayer>() : nullptr;
  if (state == 0) {
    if (clips) clips->cross_fade(RunPose, kFade);
    moveDirection += (d - moveDirection) * std::clamp(Slip * dt, 0.0f, 1.0f);
  } else if (state == 1) {
    if (clips) clips->cross_fade(IdlePose, kFade);
    moveDirection = glm::vec3(0.0f);
  }

  moveDirection.y = fallvelocity;
  if (CharacterMover* mover = characterController.get())
    mover->move(glm::vec3(moveDirection.x, fallvelocity, moveDirection.z) * Speed * dt);
  // Added after the move, so it counts from the next frame. With GravityMult 1, a frame of 1/60 s
  // in the air adds -1.5, which the move then multiplies by Speed.
  if (!isGrounded) fallvelocity += GravityMult * kFallAcceleration * dt;
}

}  // namespace hs
