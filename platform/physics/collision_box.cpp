// CollisionBox: fields and local bounds; the shape is built by shapes.cpp.
#include "platform/physics/collision_box.h"

namespace hs {

void CollisionBox::describe(ClassBuilder<CollisionBox>& c) {
  c.inherit<CollisionShape>();
  c.field("size", &CollisionBox::size_);
}

void CollisionBox::set_size(const glm::vec3& size) {
  if (size == size_) return;
  size_ = size;
  shape_changed();
}

Aabb CollisionBox::local_box() const {
  const glm::vec3 half = glm::abs(size_) * 0.5f;
  return {center() - half, center() + half};
}

}  // namespace hs
