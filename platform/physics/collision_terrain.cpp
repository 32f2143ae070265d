// CollisionTerrain: grid fields, checks and height reads; the heightfield
// shape is built by shapes.cpp from the same samples and triangle split.
#include "platform/physics/collision_terrain.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"

namespace hs {

void CollisionTerrain::describe(ClassBuilder<CollisionTerrain>& c) {
  c.inherit<CollisionShape>();
  c.field("resolution", &CollisionTerrain::resolution_);
  c.field("heights", &CollisionTerrain::heights_);
  c.field("size", &CollisionTerrain::size_);
  c.field("max_height", &CollisionTerrain::max_height_);
}

// Unlike the other setters, this one always calls shape_changed, because telling whether the
// samples differ would mean comparing the whole list. The count isn't checked here; a mismatch
// shows up in grid_error and makes reads fall back to a flat height.
void CollisionTerrain::set_heights(int resolution, std::vector<float> heights) {
  resolution_ = resolution;
  heights_ = std::move(heights);
  shape_changed();
}

void CollisionTerrain::set_size(const glm::vec2& size) {
  if (size == size_) return;
  size_ = size;
  shape_changed();
}

void CollisionTerrain::set_max_height(float max_height) {
  if (max_height == max_height_) return;
  max_height_ = max_height;
  shape_changed();
}

// The first failed check wins. The cheap count checks come before the walk over the samples, and a
// grid that was never filled gives no error.
std::string CollisionTerrain::grid_error() const {
  if (resolution_ == 0 && heights_.empty()) return {};  // not filled yet
  if (resolution_ < 2) return "resolution " + std::to_string(resolution_) + " is below 2";
  // Widening before the multiply keeps a large resolution from overflowing int: 50000 * 50000 is
  // 2.5 billion.
  const size_t want = size_t(resolution_) * size_t(resolution_);
  if (heights_.size() != want)
    return "resolution " + std::to_string(resolution_) + " needs " + std::to_string(want) + " heights, found " +
           std::to_string(heights_.size());
  // Written as a negated comparison so that NaN is rejected too.
  if (!(size_.x > 0.0f) || !(size_.y > 0.0f)) return "size must be above 0 in X and Z";
  if (!std::isfinite(max_height_)) return "max_height is not a finite number";
  for (float h : heights_)
    if (!std::isfinite(h)) return "a height is not a finite number";
  return {};
}

namespace {
// Cheap shape check for reads (grid_error also checks every value).
bool usable(const CollisionTerrain& t) {
  return t.resolution() >= 2 && t.heights().size() == size_t(t.resolution()) * size_t(t.resolution()) &&
         t.size().x > 0.0f && t.size().y > 0.0f;
}
}  // namespace

// Needs a filled grid, since with resolution 0 the clamp range is inverted and there is nothing to
// index. local_height_at checks usable first.
float CollisionTerrain::sample(int x, int z) const {
  x = std::clamp(x, 0, resolution_ - 1);
  z = std::clamp(z, 0, resolution_ - 1);
  return heights_[size_t(z) * size_t(resolution_) + size_t(x)] * max_height_;
}

float CollisionTerrain::local_height_at(float local_x, float local_z) const {
  if (!usable(*this)) return 0.0f;
  const float cells = float(resolution_ - 1);
  // With size 100 and resolution 5 there are 4 cells, so local_x 30 gives gx 1.2: column 1,
  // fraction 0.2.
  const float gx = std::clamp(local_x / size_.x * cells, 0.0f, cells);
  const float gz = std::clamp(local_z / size_.y * cells, 0.0f, cells);
  // On the far edge gx equals cells, which has no neighbour to its right; the min keeps the last
  // cell and lets fx reach 1.
  const int ix = std::min(int(gx), resolution_ - 2);
  const int iz = std::min(int(gz), resolution_ - 2);
  const float fx = gx - float(ix), fz = gz - float(iz);
  const float h00 = sample(ix, iz), h10 = sample(ix + 1, iz);
  const float h01 = sample(ix, iz + 1), h11 = sample(ix + 1, iz + 1);
  // The cell's diagonal runs from (x+1, z) to (x, z+1).
  if (fx + fz <= 1.0f) return h00 + fx * (h10 - h00) + fz * (h01 - h00);
  // The far triangle is measured back from h11. On the diagonal, where fx + fz is 1, both formulas
  // reduce to fx * h10 + fz * h01, so the surface has no seam.
  return h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fz) * (h10 - h11);
}

float CollisionTerrain::height_at(float x, float z) const {
  const Transform& t = object().transform();
  // Grid coordinates start at center(), so it is subtracted here and added back before the result
  // returns to world space.
  const glm::vec3 local = t.inverse_transform_point(glm::vec3(x, t.position().y, z)) - center();
  const float h = local_height_at(local.x, local.z);
  return t.transform_point(glm::vec3(local.x, h, local.z) + center()).y;
}

Aabb CollisionTerrain::local_box() const {
  float lo = 0.0f, hi = 0.0f;
  if (usable(*this)) {
    const auto [mn, mx] = std::minmax_element(heights_.begin(), heights_.end());
    lo = *mn * max_height_;
    hi = *mx * max_height_;
    // A negative max_height reverses the order: samples 0.2 and 0.8 with -10 give -2 and -8, which
    // must be swapped for a valid box.
    if (lo > hi) std::swap(lo, hi);
  }
  return {center() + glm::vec3(0.0f, lo, 0.0f), center() + glm::vec3(size_.x, hi, size_.y)};
}

}  // namespace hs
