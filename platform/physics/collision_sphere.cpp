// CollisionSphere: fields and local bounds; the shape is built by shapes.cpp.
#include "platform/physics/collision_sphere.h"

#include <cmath>

namespace hs {

void CollisionSphere::describe(ClassBuilder<CollisionSphere>& c) {
  c.inherit<CollisionShape>();
  c.field("radius", &CollisionSphere::radius_);
}

void CollisionSphere::set_radius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  shape_changed();
}

Aabb CollisionSphere::local_box() const {
  const glm::vec3 half(std::fabs(radius_));
  return {center() - half, center() + half};
}

}  // namespace hs
