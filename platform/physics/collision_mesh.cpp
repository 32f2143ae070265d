// CollisionMesh: fields, checks and local bounds; the shape is built by
// shapes.cpp.
#include "platform/physics/collision_mesh.h"

#include <cmath>

namespace hs {

// Holds a triangle mesh as a vertex list and an index list, replaces both together, and checks
// that they fit each other. The bounds come from the vertices alone, so a vertex no triangle uses
// still widens them.
void CollisionMesh::describe(ClassBuilder<CollisionMesh>& c) {
  c.inherit<CollisionShape>();
  c.field("vertices", &CollisionMesh::vertices_);
  c.field("indices", &CollisionMesh::indices_);
}

// Both lists are in place before the single shape_changed call, so a rebuild never pairs new
// vertices with old indices.
void CollisionMesh::set_mesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  shape_changed();
}

std::string CollisionMesh::mesh_error() const {
  if (indices_.empty()) return {};  // not filled yet: simply not in the world
  if (indices_.size() % 3 != 0)
    return "the index count " + std::to_string(indices_.size()) + " is not a multiple of three";
  // Valid indices end one below the vertex count: with 3 vertices, index 3 is reported.
  for (size_t i = 0; i < indices_.size(); ++i)
    if (indices_[i] >= vertices_.size())
      return "index " + std::to_string(i) + " names vertex " + std::to_string(indices_[i]) + " of " +
             std::to_string(vertices_.size());
  for (const glm::vec3& v : vertices_)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return "a vertex is not a finite number";
  return {};
}

Aabb CollisionMesh::local_box() const {
  if (vertices_.empty()) return {center(), center()};
  Aabb b{vertices_[0], vertices_[0]};
  for (const glm::vec3& v : vertices_) {
    b.min = glm::min(b.min, v);
    b.max = glm::max(b.max, v);
  }
  // Vertices are stored without the center offset, so it is added once, after the loop.
  b.min += center();
  b.max += center();
  return b;
}

}  // namespace hs
