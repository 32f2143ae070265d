// CollisionCapsule: a capsule along the object's local Y axis, `height` from
// the bottom of the lower cap to the top of the upper one (never less than
// two radii), centred at `center`. Authored fields: radius, height, center,
// is_trigger.
#pragma once

#include "platform/physics/collision_shape.h"

namespace hs {

// Local bounds of an upright capsule (also the character mover's shape).
Aabb capsule_local_box(const glm::vec3& center, float radius, float height);

class CollisionCapsule : public CollisionShape {
 public:
  static void describe(ClassBuilder<CollisionCapsule>& c);

  float radius() const { return radius_; }
  void set_radius(float radius);
  float height() const { return height_; }
  void set_height(float height);

  ShapeKind shape_kind() const override { return ShapeKind::kCapsule; }
  Aabb local_box() const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
};

}  // namespace hs
