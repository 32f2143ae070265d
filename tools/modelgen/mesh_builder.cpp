/*
 * Turns simple shapes into coloured triangles for one mesh. Leaves, tubes, cones and boxes are all
 * reduced to calls of triangle, which applies the current placement and appends three vertices of
 * its own with the current colour and bone. Faces are wound counter-clockwise seen from outside,
 * and the shapes order their points to keep to that.
 */
#include "tools/modelgen/mesh_builder.h"

#include <algorithm>

namespace hs::modelgen {

// Twelve fine segments become 8 at detail 1 and 6 at detail 2 or above. The lower limits keep a
// tube solid.
int MeshBuilder::segments(int fine) const {
  if (detail_ <= 0) return fine;
  if (detail_ == 1) return std::max(4, (fine * 2 + 2) / 3);
  return std::max(3, fine / 2);
}

// Keeps both end rings, so the shape does not get shorter, and every step-th ring between: of
// seven rings, detail 1 keeps 0, 2, 4 and 6, detail 2 keeps 0, 3 and 6.
std::vector<Ring> MeshBuilder::thin(const std::vector<Ring>& rings) const {
  if (detail_ <= 0 || rings.size() <= 3) return rings;
  std::vector<Ring> out;
  const size_t step = size_t(detail_) + 1;
  for (size_t i = 0; i < rings.size(); ++i)
    if (i == 0 || i + 1 == rings.size() || i % step == 0) out.push_back(rings[i]);
  return out;
}

void MeshBuilder::triangle(V3 a, V3 b, V3 c, Colour colour) {
  a = place_.apply(a);
  b = place_.apply(b);
  c = place_.apply(c);
  if (length(cross(b - a, c - a)) < 1e-10) return;  // degenerate: a tip or a flat span
  for (V3 p : {a, b, c}) {
    mesh_.positions.push_back(p);
    mesh_.colours.push_back(colour);
    mesh_.bones.push_back(bone_);
  }
}

// A fan from the first point, so the points must form a convex outline. Five points give three
// triangles.
void MeshBuilder::polygon(const std::vector<V3>& points, Colour colour) {
  for (size_t i = 1; i + 1 < points.size(); ++i) triangle(points[0], points[i], points[i + 1], colour);
}

void MeshBuilder::leaf(const std::vector<V3>& points, Colour colour) {
  if (points.size() < 3) return;
  const V3 n = normalize(cross(points[1] - points[0], points[2] - points[0]));
  polygon(points, colour);
  std::vector<V3> back(points.rbegin(), points.rend());
  // The back is shifted slightly against the normal so that the two faces do not lie in the same
  // plane.
  for (V3& p : back) p = p - n * 0.004;
  polygon(back, colour);
}

void MeshBuilder::tube(const std::vector<Ring>& rings, int segments, const Paint& paint, V3 up) {
  tube(rings, segments, paint, up, [](int, int) { return 1.0; });
}

void MeshBuilder::tube(const std::vector<Ring>& rings, int segments, const Paint& paint, V3 up,
                       const std::function<double(int, int)>& wobble) {
  const size_t n = rings.size();
  if (n < 2 || segments < 3) return;
  std::vector<std::vector<V3>> pts(n);
  for (size_t i = 0; i < n; ++i) {
    // The direction at a ring runs from its previous to its next neighbour, which smooths bends;
    // an end ring uses its single neighbour.
    const V3 t = normalize(rings[std::min(i + 1, n - 1)].c - rings[i == 0 ? 0 : i - 1].c);
    V3 side = cross(up, t);
    // When the tube runs along up, the cross product vanishes, so another axis has to supply the
    // side.
    if (length(side) < 1e-6) side = cross(V3{0, 0, 1}, t);
    if (length(side) < 1e-6) side = cross(V3{1, 0, 0}, t);
    side = normalize(side);
    const V3 u = cross(t, side);
    for (int k = 0; k < segments; ++k) {
      // Half a segment turned, so that four segments make a box with a flat top.
      const double a = (double(k) + 0.5) * 360.0 / segments;
      const double w = wobble(int(i), k);
      pts[i].push_back(rings[i].c + side * (rings[i].rx * w * cos_deg(a)) + u * (rings[i].ry * w * sin_deg(a)));
    }
  }
  // Where a ring is a tip, one triangle of each pair collapses and triangle drops it.
  for (size_t i = 0; i + 1 < n; ++i)
    for (int k = 0; k < segments; ++k) {
      const int k1 = (k + 1) % segments;
      const Colour c = paint(int(i), k, segments);
      triangle(pts[i][size_t(k)], pts[i][size_t(k1)], pts[i + 1][size_t(k1)], c);
      triangle(pts[i][size_t(k)], pts[i + 1][size_t(k1)], pts[i + 1][size_t(k)], c);
    }
  auto is_tip = [](const Ring& r) { return r.rx < 1e-9 && r.ry < 1e-9; };
  // The cap takes the colour of the last span a quarter of the way round, which is the side facing
  // up.
  if (!is_tip(rings[n - 1])) polygon(pts[n - 1], paint(int(n) - 2, segments / 4, segments));
  if (!is_tip(rings[0])) {
    // The start cap faces backwards, so its points are reversed.
    std::vector<V3> start(pts[0].rbegin(), pts[0].rend());
    polygon(start, paint(0, segments / 4, segments));
  }
}

void MeshBuilder::tube(const std::vector<Ring>& rings, int segments, Colour colour, V3 up) {
  tube(rings, segments, [colour](int, int, int) { return colour; }, up);
}

void MeshBuilder::cone(V3 base, V3 tip, double radius, int segments, Colour colour) {
  const V3 t = normalize(tip - base);
  // A steep cone needs another up, as the usual one would be nearly parallel to its axis.
  const V3 up = std::abs(t.y) > 0.9 ? V3{0, 0, 1} : V3{0, 1, 0};
  tube({{base, radius, radius}, {tip, 0, 0}}, segments, colour, up);
}

// ax and ay should be perpendicular, or the box is skewed. The half sizes run from the centre to
// the faces.
void MeshBuilder::box(V3 centre, V3 half, Colour colour, V3 ax, V3 ay) {
  ax = normalize(ax);
  ay = normalize(ay);
  const V3 az = cross(ax, ay);
  auto corner = [&](double sx, double sy, double sz) {
    return centre + ax * (half.x * sx) + ay * (half.y * sy) + az * (half.z * sz);
  };
  // Each face counter-clockwise seen from outside.
  polygon({corner(1, -1, -1), corner(1, 1, -1), corner(1, 1, 1), corner(1, -1, 1)}, colour);
  polygon({corner(-1, -1, 1), corner(-1, 1, 1), corner(-1, 1, -1), corner(-1, -1, -1)}, colour);
  polygon({corner(-1, 1, -1), corner(-1, 1, 1), corner(1, 1, 1), corner(1, 1, -1)}, colour);
  polygon({corner(-1, -1, 1), corner(-1, -1, -1), corner(1, -1, -1), corner(1, -1, 1)}, colour);
  polygon({corner(-1, -1, 1), corner(1, -1, 1), corner(1, 1, 1), corner(-1, 1, 1)}, colour);
  polygon({corner(1, -1, -1), corner(-1, -1, -1), corner(-1, 1, -1), corner(1, 1, -1)}, colour);
}

// Bone numbers are copied unchanged, so both meshes must refer to the same skeleton. They must be
// two different meshes, since a vector cannot insert its own range.
void append(Mesh& a, const Mesh& b) {
  a.positions.insert(a.positions.end(), b.positions.begin(), b.positions.end());
  a.colours.insert(a.colours.end(), b.colours.begin(), b.colours.end());
  a.bones.insert(a.bones.end(), b.bones.begin(), b.bones.end());
}

}  // namespace hs::modelgen
