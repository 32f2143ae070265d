// The physics module's class registrations.
#include "platform/physics/physics_classes.h"

#include "platform/core/class_registry.h"
#include "platform/physics/collision_box.h"
#include "platform/physics/collision_capsule.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collision_mesh.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/collision_sphere.h"
#include "platform/physics/collision_terrain.h"

namespace hs {

// Hands the caller's registry to register_class once for each of the seven component types, so a
// new physics component needs its own line here to be registered with the others. The function
// keeps no state, and a repeated call runs the same registrations again.
void register_physics_classes(ClassRegistry& registry) {
  register_class<CollisionBox>(registry);
  register_class<CollisionSphere>(registry);
  register_class<CollisionCapsule>(registry);
  register_class<CollisionMesh>(registry);
  register_class<CollisionTerrain>(registry);
  register_class<PhysicsBody>(registry);
  register_class<CharacterMover>(registry);
}

}  // namespace hs
