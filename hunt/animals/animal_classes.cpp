/*
 * Enters the animal component classes in the registry, so that scenes can refer to them; it holds
 * no state of its own.
 */
#include "hunt/animals/animal_classes.h"

#include "hunt/animals/ai_switches.h"
#include "hunt/animals/damage_character.h"
#include "hunt/animals/damage_giver.h"
#include "hunt/animals/damage_manager.h"
#include "hunt/animals/death_effects.h"
#include "hunt/animals/enemy.h"
#include "hunt/animals/prison_dog.h"
#include "hunt/animals/shot_hearing.h"
#include "platform/core/class_registry.h"

namespace hs {

// A component needs its own line here and its header above; the call acts on the registry passed
// in and returns nothing.
void register_animal_classes(ClassRegistry& registry) {
  register_class<DamageManager>(registry);
  register_class<DamageCharacter>(registry);
  register_class<damageGiver>(registry);
  register_class<Enemy>(registry);
  register_class<ChangeAi>(registry);
  register_class<CheckAIWorking>(registry);
  register_class<DestroyObject>(registry);
  register_class<dinoDie>(registry);
  register_class<Change_Health_Bar>(registry);
  register_class<fireOn>(registry);
  register_class<PrisonDogcontroller>(registry);
  register_class<ShotHearing>(registry);
}

}  // namespace hs
