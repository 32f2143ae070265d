// Registers the animation components with the class registry, so scene and
// template files can declare them by name: ClipPlayer, ClipStateMachine.
// Safe to call more than once.
#pragma once

namespace hs {

class ClassRegistry;

void register_animation_classes(ClassRegistry& registry);

}  // namespace hs
