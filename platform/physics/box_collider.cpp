// BoxCollider: fields and local bounds; the shape is built by shapes.cpp.
#include "platform/physics/box_collider.h"

namespace hs {

void BoxCollider::describe(ClassBuilder<BoxCollider>& c) {
  c.inherit<Collider>();
  c.field("size", &BoxCollider::size_);
}

void BoxCollider::set_size(const glm::vec3& size) {
  if (size == size_) return;
  size_ = size;
  shape_changed();
}

Aabb BoxCollider::local_box() const {
  const glm::vec3 half = glm::abs(size_) * 0.5f;
  return {center() - half, center() + half};
}

}  // namespace hs
