// CollisionSphere: a sphere of `radius` centred at `center`; a non-uniform
// object scale takes its largest axis. Authored fields: radius, center,
// is_trigger.
#pragma once

#include "platform/physics/collision_shape.h"

namespace hs {

class CollisionSphere : public CollisionShape {
 public:
  static void describe(ClassBuilder<CollisionSphere>& c);

  float radius() const { return radius_; }
  void set_radius(float radius);

  ShapeKind shape_kind() const override { return ShapeKind::kSphere; }
  Aabb local_box() const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace hs
