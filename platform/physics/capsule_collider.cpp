// CapsuleCollider: fields and local bounds; the shape is built by shapes.cpp.
#include "platform/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

namespace hs {

// Lists radius and height for the class builder after Collider's own fields, reports a setter's
// change through shape_changed only when the value differs, and derives the local bounds from both
// sizes.
void CapsuleCollider::describe(ClassBuilder<CapsuleCollider>& c) {
  c.inherit<Collider>();
  c.field("radius", &CapsuleCollider::radius_);
  c.field("height", &CapsuleCollider::height_);
}

void CapsuleCollider::set_radius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  shape_changed();
}

void CapsuleCollider::set_height(float height) {
  if (height == height_) return;
  height_ = height;
  shape_changed();
}

Aabb CapsuleCollider::local_box() const {
  const float r = std::fabs(radius_);
  // Height counts both caps, so it is raised to two radii: radius 0.5 with height 0.4 gives half
  // extents of 0.5 on each axis.
  const glm::vec3 half(r, std::max(std::fabs(height_), 2.0f * r) * 0.5f, r);
  return {center() - half, center() + half};
}

}  // namespace hs
