/*
 * Runs the dog from one step per frame: find the player, measure the distance, steer the agent,
 * then turn and bite when close enough. The components that step uses are cached at the start, and
 * each may be missing. A bite silences the barking and schedules two delayed calls by name, one to
 * switch the bite collider on and one to switch it off and bark again.
 */
#include "hunt/animals/prison_dog.h"

#include "platform/animation/clip_state_machine.h"
#include "platform/audio/clip_library.h"
#include "platform/audio/sound_emitter.h"
#include "platform/core/engine.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/collision_capsule.h"

namespace hs {

void PrisonDogcontroller::describe(ClassBuilder<PrisonDogcontroller>& c) {
  c.field("max_followdistance", &PrisonDogcontroller::max_followdistance);
  c.field("navstopdistance", &PrisonDogcontroller::navstopdistance);
  c.field("punchRate", &PrisonDogcontroller::punchRate);
  c.field("dead", &PrisonDogcontroller::dead);
  c.field("enemycol", &PrisonDogcontroller::enemycol);
  c.field("barksound", &PrisonDogcontroller::barksound);
  c.field("attacksound", &PrisonDogcontroller::attacksound);
  c.field("runningsound", &PrisonDogcontroller::runningsound);
  c.field("Target", &PrisonDogcontroller::Target);
  c.field("distance", &PrisonDogcontroller::distance);
  c.field("canPunch", &PrisonDogcontroller::canPunch);
  c.field("rate", &PrisonDogcontroller::rate);
  // These two names are the strings bite() passes to call_later, so they have to change together.
  c.operation("re_oncollider", &PrisonDogcontroller::re_oncollider);
  c.operation("re_offcollider", &PrisonDogcontroller::re_offcollider);
}

void PrisonDogcontroller::on_start() {
  if (auto* agent = object().get<NavAgent>()) navAgent = Ref<NavAgent>(agent);
  if (auto* source = object().get<SoundEmitter>()) audio = Ref<SoundEmitter>(source);
  if (auto* graph = object().get<ClipStateMachine>()) animator = Ref<ClipStateMachine>(graph);
}

void PrisonDogcontroller::on_frame() {
  Object* player = engine().find_with_tag("Player");
  if (!player) return;
  Target = player->ref();
  const glm::vec3 at = player->transform().position();
  distance = glm::length(at - transform().position());
  NavAgent* agent = navAgent.get();

  if (dead) {
    // The enabled test makes the shutdown run once; later frames go straight to the return.
    if (agent && agent->enabled()) {
      agent->stop();
      agent->set_enabled(false);
    }
    return;
  }

  if (agent && distance < max_followdistance) {
    if (!agent->enabled()) agent->set_enabled(true);
    agent->stopping_distance = navstopdistance;
    agent->set_destination(at);
    // The animator gets the speed as a share of agent->speed, so 3 of 6 gives 0.5; a zero agent
    // speed gives 0 instead of a division by zero.
    if (ClipStateMachine* graph = animator.get())
      graph->set_float("speed", agent->speed > 0.0f ? glm::length(agent->velocity()) / agent->speed : 0.0f);
  }

  // The agent's own stopping distance counts until the first chase frame overwrites it. A dog
  // without an agent stays where it is but can still bite.
  const float stop_at = agent ? agent->stopping_distance : navstopdistance;
  canPunch = distance <= stop_at;
  if (canPunch) UpdateRotation();

  punch = false;
  if (canPunch) {
    // Time is collected only in range and kept when the player leaves. The test is strict: with a
    // punchRate of 1 and frames of 0.25 s, four frames bring the rate to exactly 1, the fifth to
    // 1.25, and the sixth bites.
    if (rate > punchRate) {
      rate = 0.0f;
      bite();
    } else {
      rate += float(engine().clock().game_delta());
    }
  }
}

void PrisonDogcontroller::bite() {
  punch = true;
  ++bites_;
  SoundEmitter* source = audio.get();
  if (source) {
    source->set_clip(nullptr);
    source->set_loop(false);
    source->stop();
  }
  if (ClipStateMachine* graph = animator.get()) graph->set_trigger("Attack");
  // The delays set the order, not the lines: on after 0.5 s, off after 1.5 s.
  call_later("re_offcollider", kColliderOff);
  call_later("re_oncollider", kColliderOn);
  if (source && attacksound) source->play_one_shot(attacksound, kBiteVolume);
}

void PrisonDogcontroller::UpdateRotation() {
  const Object* player = Target.get();
  if (!player) return;
  glm::vec3 to = player->transform().position() - transform().position();
  // Height is dropped so the dog turns about the vertical only and does not tilt towards a higher
  // or lower player.
  to.y = 0.0f;
  // Standing on the same spot leaves no direction, and normalising a zero vector would give NaN
  // angles.
  if (glm::length(to) < 1e-6f) return;
  const float heading = to_euler_degrees(look_rotation(glm::normalize(to))).y;
  glm::vec3 euler = transform().euler();
  euler.y = blend_angle(euler.y, heading, kTurnRate * float(engine().clock().game_delta()));
  transform().set_euler(euler);
}

void PrisonDogcontroller::re_oncollider() {
  if (CollisionCapsule* col = enemycol.get()) col->set_enabled(true);
}

void PrisonDogcontroller::re_offcollider() {
  if (CollisionCapsule* col = enemycol.get()) col->set_enabled(false);
  if (SoundEmitter* source = audio.get()) {
    source->set_clip(barksound);
    source->set_loop(true);
    source->play();
  }
}

}  // namespace hs
