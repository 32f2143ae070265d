/*
 * Swaps a calm animal for its aggressive twin when the player comes close, and clears away objects
 * that have lost their AnimalAI. The swap is decided each frame from a fresh search for the
 * player, so the player reference stored by on_start is only a first value.
 */
#include "hunt/animals/ai_switches.h"

#include "hunt/animals/damage_manager.h"
#include "kits/animal_ai/animal_ai.h"
#include "platform/core/engine.h"
#include "platform/navigation/nav_agent.h"

namespace hs {

void ChangeAi::describe(ClassBuilder<ChangeAi>& c) {
  c.field("AggrasiveModel", &ChangeAi::AggrasiveModel);
  c.field("max_followdistance", &ChangeAi::max_followdistance);
  c.field("Target", &ChangeAi::Target);
  c.field("animalAI", &ChangeAi::animalAI);
  c.field("navAgent", &ChangeAi::navAgent);
  c.field("distance", &ChangeAi::distance);
}

void ChangeAi::on_start() {
  if (auto* agent = object().get<NavAgent>()) navAgent = Ref<NavAgent>(agent);
  if (auto* ai = object().get<AnimalAI>()) animalAI = Ref<AnimalAI>(ai);
  if (Object* player = engine().find_with_tag("Player")) Target = player->ref();
}

void ChangeAi::on_frame() {
  Object* player = engine().find_with_tag("Player");
  if (!player) return;
  Target = player->ref();
  distance = glm::length(player->transform().position() - transform().position());
  // At exactly the limit the animal stays calm: with 25, a player 25.0 m away changes nothing and
  // one at 24.9 m brings the twin.
  if (distance >= max_followdistance) return;
  Object* twin = AggrasiveModel.get();
  if (!twin) return;
  if (NavAgent* agent = navAgent.get(); agent && !agent->enabled()) agent->set_enabled(true);
  Object& copy = engine().copy(*twin, transform().position(), transform().rotation());
  // The twin is the same animal: its wounds come with it.
  if (const auto* mine = object().get<DamageManager>())
    if (auto* its = copy.get<DamageManager>()) its->hp = mine->hp;
  // Comes last because the copy takes its place, pose and hit points from this object.
  engine().destroy(object());
}

void CheckAIWorking::on_frame() {
  if (!object().get<AnimalAI>()) engine().destroy(object());
}

}  // namespace hs
