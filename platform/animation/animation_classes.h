// Registers the animation components with the class registry, so scene and
// template files can declare them by name: ClipPlayer, ClipStateMachine.
// Safe to call more than once.
#pragma once

namespace hs {

void register_animation_classes();

}  // namespace hs
