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

void register_physics_classes() {
  register_class<CollisionBox>();
  register_class<CollisionSphere>();
  register_class<CollisionCapsule>();
  register_class<CollisionMesh>();
  register_class<CollisionTerrain>();
  register_class<PhysicsBody>();
  register_class<CharacterMover>();
}

}  // namespace hs
