/*
 * Registers `AutoType` and `TypingText` with the class registry that the caller passes in.
 */
#include "hunt/screen/briefing_classes.h"

#include "hunt/screen/auto_type.h"
#include "hunt/screen/level_briefing.h"
#include "platform/core/class_registry.h"

namespace hs {

void register_briefing_classes(ClassRegistry& registry) {
  register_class<AutoType>(registry);
  register_class<TypingText>(registry);
}

}  // namespace hs
