// CollisionMesh: a fixed triangle mesh in the object's local space, with the
// object's world scale applied. Meshes never move with a dynamic body: on an
// object with a rigid body (or below one) the mesh follows the object's
// transform like a moving wall, and collides only with other bodies.
// Authored fields: vertices, indices (three per triangle), is_trigger.
// An empty mesh is simply not in the world until set_mesh fills it; an
// index count that is not a multiple of three, or an index past the vertex
// list, is a content error: it is logged once and the mesh is left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/physics/collision_shape.h"

namespace hs {

class CollisionMesh : public CollisionShape {
 public:
  static void describe(ClassBuilder<CollisionMesh>& c);

  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  void set_mesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices);

  // Empty when the mesh can be built (or is empty); else what is wrong.
  std::string mesh_error() const;

  ShapeKind shape_kind() const override { return ShapeKind::kMesh; }
  Aabb local_box() const override;

 private:
  std::vector<glm::vec3> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace hs
