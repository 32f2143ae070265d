// Registers the effect component classes with the class registry, so scene
// and template files can declare them by name: ParticleEffect, MotionTrail.
// Safe to call more than once.
#pragma once

namespace hs {

class ClassRegistry;

void register_render_effects_classes(ClassRegistry& registry);

}  // namespace hs
