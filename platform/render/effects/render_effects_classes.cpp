// The effects module's class registrations.
#include "platform/render/effects/render_effects_classes.h"

#include "platform/core/class_registry.h"
#include "platform/render/effects/motion_trail.h"
#include "platform/render/effects/particle_effect.h"

namespace hs {

// Hands each effect component to the registry; a further one needs its own line here before files
// can name it.
void register_render_effects_classes(ClassRegistry& registry) {
  register_class<ParticleEffect>(registry);
  register_class<MotionTrail>(registry);
}

}  // namespace hs
