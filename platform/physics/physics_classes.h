// Registers every physics component class with the class registry, so scene
// and template files can declare them by name: BoxCollider, SphereCollider,
// CapsuleCollider, MeshCollider, TerrainCollider, RigidBody,
// CharacterController. Safe to call more than once.
#pragma once

namespace hs {

void register_physics_classes();

}  // namespace hs
