// SphereCollider: fields and local bounds; the shape is built by shapes.cpp.
#include "platform/physics/sphere_collider.h"

#include <cmath>

namespace hs {

void SphereCollider::describe(ClassBuilder<SphereCollider>& c) {
  c.inherit<Collider>();
  c.field("radius", &SphereCollider::radius_);
}

void SphereCollider::set_radius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  shape_changed();
}

Aabb SphereCollider::local_box() const {
  const glm::vec3 half(std::fabs(radius_));
  return {center() - half, center() + half};
}

}  // namespace hs
