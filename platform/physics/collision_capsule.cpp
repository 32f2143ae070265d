// CollisionCapsule: fields and local bounds; the shape is built by shapes.cpp.
#include "platform/physics/collision_capsule.h"

#include <algorithm>
#include <cmath>

namespace hs {

// Keeps a capsule's two authored sizes and turns them into local bounds. Each setter stores a
// differing value before calling shape_changed, so the rebuild reads the new size.
void CollisionCapsule::describe(ClassBuilder<CollisionCapsule>& c) {
  c.inherit<CollisionShape>();
  c.field("radius", &CollisionCapsule::radius_);
  c.field("height", &CollisionCapsule::height_);
}

void CollisionCapsule::set_radius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  shape_changed();
}

void CollisionCapsule::set_height(float height) {
  if (height == height_) return;
  height_ = height;
  shape_changed();
}

Aabb capsule_local_box(const glm::vec3& center, float radius, float height) {
  // Signs are dropped so that min never ends up above max: radius -0.5 with height 2 gives half
  // extents 0.5, 1, 0.5.
  const float r = std::fabs(radius);
  const glm::vec3 half(r, std::max(std::fabs(height), 2.0f * r) * 0.5f, r);
  return {center - half, center + half};
}

Aabb CollisionCapsule::local_box() const { return capsule_local_box(center(), radius_, height_); }

}  // namespace hs
