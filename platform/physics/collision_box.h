// CollisionBox: a box shape of `size` (full edge lengths, local axes)
// centred at `center`. Authored fields: size, center, is_trigger.
#pragma once

#include "platform/physics/collision_shape.h"

namespace hs {

class CollisionBox : public CollisionShape {
 public:
  static void describe(ClassBuilder<CollisionBox>& c);

  const glm::vec3& size() const { return size_; }
  void set_size(const glm::vec3& size);

  ShapeKind shape_kind() const override { return ShapeKind::kBox; }
  Aabb local_box() const override;

 private:
  glm::vec3 size_{1.0f};
};

}  // namespace hs
