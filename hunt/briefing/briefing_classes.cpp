/*
 * Registers the briefing's two component classes, AutoType and TypingText, with the registry the
 * caller passes in.
 */
#include "hunt/briefing/briefing_classes.h"

#include "hunt/briefing/auto_type.h"
#include "hunt/briefing/level_briefing.h"
#include "platform/core/class_registry.h"

namespace hs {

void register_briefing_classes(ClassRegistry& registry) {
  register_class<AutoType>(registry);
  register_class<TypingText>(registry);
}

}  // namespace hs
