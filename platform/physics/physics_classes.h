// Registers every physics component class with the class registry, so scene
// and template files can declare them by name: CollisionBox, CollisionSphere,
// CollisionCapsule, CollisionMesh, CollisionTerrain, PhysicsBody,
// CharacterMover. Safe to call more than once.
#pragma once

namespace hs {

class ClassRegistry;

void register_physics_classes(ClassRegistry& registry);

}  // namespace hs
