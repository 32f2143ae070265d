// The animation module's class registrations.
#include "platform/animation/animation_classes.h"

#include "platform/animation/clip_player.h"
#include "platform/animation/clip_state_machine.h"

namespace hs {

void register_animation_classes(ClassRegistry& registry) {
  register_class<ClipPlayer>(registry);
  register_class<ClipStateMachine>(registry);
}

}  // namespace hs
