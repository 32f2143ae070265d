// MeshBuilder: flat-shaded low-poly pieces (tubes lofted through rings,
// boxes, cones, two-sided leaves) into one triangle list. Every triangle
// has its own three corners, so the renderer's per-face normals are
// exact; each corner carries a palette colour and the bone it follows.
// The detail level (0 fine, 1, 2 coarse) thins rings and segments.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/modelgen/geometry.h"
#include "tools/modelgen/palette.h"

namespace hs::modelgen {

struct Mesh {
  std::vector<V3> positions;
  std::vector<Colour> colours;
  std::vector<int> bones;  // one per corner
  size_t triangles() const { return positions.size() / 3; }
};

// A ring of a tube: its middle, half width (along the tube's side axis)
// and half height (along its up axis). A ring of zero size is a tip.
struct Ring {
  V3 c;
  double rx = 0.0, ry = 0.0;
};

// Colour of a tube's face: ring span index, segment, segment count.
using Paint = std::function<Colour(int span, int segment, int segments)>;

class MeshBuilder {
 public:
  explicit MeshBuilder(int detail) : detail_(detail) {}

  int detail() const { return detail_; }
  // Segments around a tube at this detail for `fine` at the finest.
  int segments(int fine) const;
  // Keeps the ends and, on coarser levels, every second or third ring.
  std::vector<Ring> thin(const std::vector<Ring>& rings) const;

  void set_bone(int bone) { bone_ = bone; }
  int bone() const { return bone_; }
  // Everything added is moved by this placement first.
  void set_placement(const Placement& p) { place_ = p; }

  void triangle(V3 a, V3 b, V3 c, Colour colour);
  // A convex polygon, counter-clockwise seen from its front.
  void polygon(const std::vector<V3>& points, Colour colour);
  // Both faces of a flat polygon, the back nudged behind the front.
  void leaf(const std::vector<V3>& points, Colour colour);

  // A tube through the rings, closed at both ends. `up` orients the rings
  // (their up axis leans toward it); it must not run along the tube.
  void tube(const std::vector<Ring>& rings, int segments, const Paint& paint, V3 up = {0, 1, 0});
  void tube(const std::vector<Ring>& rings, int segments, Colour colour, V3 up = {0, 1, 0});
  // The same with each ring point pushed out by wobble(ring, segment), a
  // share of its radius (1 leaves it): rocks and cliffs.
  void tube(const std::vector<Ring>& rings, int segments, const Paint& paint, V3 up,
            const std::function<double(int, int)>& wobble);
  // A cone from a round base to a tip.
  void cone(V3 base, V3 tip, double radius, int segments, Colour colour);
  // A box from its middle, half sizes and axes.
  void box(V3 centre, V3 half, Colour colour, V3 ax = {1, 0, 0}, V3 ay = {0, 1, 0});

  const Mesh& mesh() const { return mesh_; }
  Mesh take() { return std::move(mesh_); }

 private:
  int detail_;
  int bone_ = 0;
  Placement place_;
  Mesh mesh_;
};

// Appends b to a.
void append(Mesh& a, const Mesh& b);

}  // namespace hs::modelgen
