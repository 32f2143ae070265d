/*
 * Hands the kit's one component class, AnimalAI, to the registry it is given.
 */
#include "kits/animal_ai/animal_ai_classes.h"

#include "kits/animal_ai/animal_ai.h"
#include "platform/core/class_registry.h"

namespace hs {

void register_animal_ai_classes(ClassRegistry& registry) { register_class<AnimalAI>(registry); }

}  // namespace hs
