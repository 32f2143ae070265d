// The physics module's class registrations.
#include "platform/physics/physics_classes.h"

#include "platform/core/class_registry.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain_collider.h"

namespace hs {

void register_physics_classes() {
  register_class<BoxCollider>();
  register_class<SphereCollider>();
  register_class<CapsuleCollider>();
  register_class<MeshCollider>();
  register_class<TerrainCollider>();
  register_class<RigidBody>();
  register_class<CharacterController>();
}

}  // namespace hs
