// CollisionTerrain: a fixed heightfield.
//
// A square grid of `resolution` x `resolution` height samples, row by row
// along +Z, each row along +X; sample values run 0..1 and are scaled by
// `max_height`. The grid spans `size` (X, Z) from the object's origin, which
// is the terrain's corner, so sample (0, 0) lies at the origin. Each grid
// cell is split into two triangles along its diagonal from (x+1, z) to
// (x, z+1); `height_at` reads that same surface, so it agrees with casts.
// Authored fields: resolution, heights, size, max_height, is_trigger. A
// height list that does not match the resolution is a content error: it is
// logged once and the terrain is left out of the world.
#pragma once

#include <string>
#include <vector>

#include "platform/physics/collision_shape.h"

namespace hs {

class CollisionTerrain : public CollisionShape {
 public:
  static void describe(ClassBuilder<CollisionTerrain>& c);

  int resolution() const { return resolution_; }
  const std::vector<float>& heights() const { return heights_; }
  const glm::vec2& size() const { return size_; }
  float max_height() const { return max_height_; }
  // Fills the grid from code: resolution^2 samples in 0..1.
  void set_heights(int resolution, std::vector<float> heights);
  void set_size(const glm::vec2& size);
  void set_max_height(float max_height);

  // The terrain's world height under the world point (x, z); points off the
  // grid read the nearest edge. An unusable grid reads the object's height.
  float height_at(float x, float z) const;
  // Height in local units (before scale) at local grid coordinates.
  float local_height_at(float local_x, float local_z) const;
  // Sample (column x, row z) scaled by max_height, in local units.
  float sample(int x, int z) const;

  // Empty when the grid can be built; else what is wrong with it.
  std::string grid_error() const;

  ShapeKind shape_kind() const override { return ShapeKind::kTerrain; }
  Aabb local_box() const override;

 private:
  int resolution_ = 0;
  std::vector<float> heights_;
  glm::vec2 size_{100.0f, 100.0f};
  float max_height_ = 10.0f;
};

}  // namespace hs
