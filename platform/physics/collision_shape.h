// CollisionShape: the base of every physics shape component.
//
// A collider gives its object a solid shape (or, with is_trigger, a volume
// that reports what enters and leaves it) in the physics world. Colliders on
// an object with a rigid body, or on its children, move with that body; the
// others are fixed and follow their object's transform. The shape sits at
// `center` in the object's local space and takes the object's world scale.
// Authored fields: is_trigger, center (each shape adds its own sizes).
// Changing a field from code through its setter rebuilds the shape.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/object.h"

namespace hs {

class PhysicsWorld;
class PhysicsBody;

// An axis-aligned box in world space.
struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
};

enum class ShapeKind { kBox, kSphere, kCapsule, kMesh, kTerrain, kCharacter };

class CollisionShape : public Component {
 public:
  static void describe(ClassBuilder<CollisionShape>& c);

  bool is_trigger() const { return is_trigger_; }
  void set_trigger(bool trigger);
  const glm::vec3& center() const { return center_; }
  void set_center(const glm::vec3& center);

  // The world-space box around the shape (also when the collider is off).
  Aabb world_box() const;
  glm::vec3 bounds_center() const { return world_box().center(); }

  // The rigid body this collider moves with (on its object or a parent),
  // or nullptr for a fixed collider.
  PhysicsBody* rigid_body() const;
  // Whether the collider takes part in the physics world right now.
  bool in_world() const;

  virtual ShapeKind shape_kind() const = 0;
  // The shape's box in the object's local space, before scale.
  virtual Aabb local_box() const = 0;

  void on_switched_on() override;
  void on_switched_off() override;

 protected:
  // Shape fields changed: rebuild the shape where the collider is live.
  void shape_changed();
  PhysicsWorld* world() const;

  // Authored; protected so that each shape can describe them.
  bool is_trigger_ = false;
  glm::vec3 center_{0.0f};
};

}  // namespace hs
