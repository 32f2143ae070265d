// The animation module's class registrations.
#include "platform/animation/animation_classes.h"

#include "platform/animation/clip_player.h"
#include "platform/animation/clip_state_machine.h"

namespace hs {

void register_animation_classes() {
  register_class<ClipPlayer>();
  register_class<ClipStateMachine>();
}

}  // namespace hs
