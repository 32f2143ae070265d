/*
 * Draws the picture in software: shapes in the animal's frame are flattened to pixels by SideView
 * and blended into a float canvas, which becomes 8-bit RGBA at the end. SideView fixes its side,
 * scale and origin from the geometry before anything is drawn. Paint order matters, since later
 * shapes cover earlier ones: ground, body, zones, the paid zone, then the trail and the entry
 * mark. One crossing test serves both to choose the paid zone and to find its shape again for
 * drawing.
 */
#include "hunt/report/shot_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "hunt/weapon/zones.h"

namespace hs {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Where the whole line (both ways from its point) enters and leaves a
// shape, as distances along it; empty when it misses.
std::optional<std::array<float, 2>> crossing(const ZoneShape& z, const ShotLine& line) {
  if (z.sphere) {
    // Solves for the distances at which the line is exactly one radius from the centre; the short
    // form needs a unit dir. With the centre 5 m ahead on the line and a radius of 1, b is -5 and
    // disc is 25 - 24 = 1, so the line enters at 4 and leaves at 6.
    const glm::vec3 m = line.point - z.center;
    const float b = glm::dot(m, line.dir);
    const float disc = b * b - (glm::dot(m, m) - z.radius * z.radius);
    if (disc < 0.0f) return std::nullopt;
    const float root = std::sqrt(disc);
    return std::array<float, 2>{-b - root, -b + root};
  }
  // In the box's own space its faces lie along the axes. The direction is not normalised again
  // after the transform, so the distances stay in metres along the original line even when the box
  // is scaled.
  const glm::mat4 to_local = glm::inverse(z.to_animal);
  const glm::vec3 p = glm::vec3(to_local * glm::vec4(line.point, 1.0f));
  const glm::vec3 d = glm::vec3(to_local * glm::vec4(line.dir, 0.0f));
  // Starts with the whole line and lets each axis narrow the interval. Spans of 1..3 and 2..5
  // leave 2..3; a third span of 4..6 leaves 4..3, which is empty and so a miss.
  float t_in = -kInfinity, t_out = kInfinity;
  for (int axis = 0; axis < 3; ++axis) {
    // A line parallel to a pair of faces never crosses them: outside them it misses, between them
    // this axis sets no limit. This also avoids dividing by zero.
    if (std::abs(d[axis]) < 1e-9f) {
      if (p[axis] < z.box_min[axis] || p[axis] > z.box_max[axis]) return std::nullopt;
      continue;
    }
    float a = (z.box_min[axis] - p[axis]) / d[axis];
    float b = (z.box_max[axis] - p[axis]) / d[axis];
    // Flying towards the negative side, the line meets the max face first.
    if (a > b) std::swap(a, b);
    t_in = std::max(t_in, a);
    t_out = std::min(t_out, b);
  }
  if (t_in > t_out) return std::nullopt;
  return std::array<float, 2>{t_in, t_out};
}

// Organs before the head, the head before the body.
int zone_rank(const ZoneRow* row) {
  if (!row) return 3;
  if (row->tag == "Body") return 2;
  if (row->tag == "Head") return 1;
  return 0;
}

std::array<glm::vec3, 8> box_corners(const ZoneShape& z) {
  std::array<glm::vec3, 8> out;
  // Bits 0, 1 and 2 of k choose min or max on x, y and z: k = 5 is max x, min y, max z.
  for (int k = 0; k < 8; ++k) {
    const glm::vec3 local((k & 1) ? z.box_max.x : z.box_min.x, (k & 2) ? z.box_max.y : z.box_min.y,
                          (k & 4) ? z.box_max.z : z.box_min.z);
    out[size_t(k)] = glm::vec3(z.to_animal * glm::vec4(local, 1.0f));
  }
  return out;
}

// The picture's pixels as floats while it is drawn.
class Canvas {
 public:
  Canvas(int w, int h, const glm::vec4& background) : w_(w), h_(h), px_(size_t(w * h), background) {}
  int width() const { return w_; }
  int height() const { return h_; }

  void blend(int x, int y, const glm::vec4& c) {
    // Pixels outside the picture are dropped, so shapes may run over its edge.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    glm::vec4& d = px_[size_t(y * w_ + x)];
    // Alpha keeps the larger value, so a translucent shape does not make an opaque background
    // see-through.
    d = glm::vec4(glm::mix(glm::vec3(d), glm::vec3(c), c.a), std::max(d.a, c.a));
  }

  // Every pixel whose centre inside() accepts, within the box lo..hi.
  template <class Inside>
  void fill(glm::vec2 lo, glm::vec2 hi, const glm::vec4& c, Inside inside) {
    const int x0 = std::max(0, int(std::floor(lo.x))), x1 = std::min(w_ - 1, int(std::ceil(hi.x)));
    const int y0 = std::max(0, int(std::floor(lo.y))), y1 = std::min(h_ - 1, int(std::ceil(hi.y)));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (inside(glm::vec2(float(x) + 0.5f, float(y) + 0.5f))) blend(x, y, c);
  }

  void segment(glm::vec2 a, glm::vec2 b, float thickness, const glm::vec4& c) {
    const float r = thickness * 0.5f;
    const glm::vec2 ab = b - a;
    // The floor keeps a segment of zero length from dividing by zero; it then draws as a dot.
    const float len2 = std::max(glm::dot(ab, ab), 1e-6f);
    fill(glm::min(a, b) - r, glm::max(a, b) + r, c, [&](glm::vec2 p) {
      // Clamping to the nearest point of the segment gives it round ends.
      const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
      return glm::length(p - (a + ab * t)) <= r;
    });
  }

  void disc(glm::vec2 centre, float radius, const glm::vec4& c) {
    fill(centre - radius, centre + radius, c, [&](glm::vec2 p) { return glm::length(p - centre) <= radius; });
  }

  void ring(glm::vec2 centre, float radius, float thickness, const glm::vec4& c) {
    // The band straddles the radius: radius 20 and thickness 3 cover 18.5 to 21.5.
    const float r = radius + thickness * 0.5f;
    fill(centre - r, centre + r, c,
         [&](glm::vec2 p) { return std::abs(glm::length(p - centre) - radius) <= thickness * 0.5f; });
  }

  std::shared_ptr<ScreenImage> image() const {
    auto out = std::make_shared<ScreenImage>();
    out->width = w_;
    out->height = h_;
    out->channels = 4;
    out->pixels.resize(px_.size() * 4);
    for (size_t k = 0; k < px_.size(); ++k)
      for (int ch = 0; ch < 4; ++ch)
        out->pixels[k * 4 + size_t(ch)] = uint8_t(std::lround(std::clamp(px_[k][ch], 0.0f, 1.0f) * 255.0f));
    return out;
  }

 private:
  int w_, h_;
  std::vector<glm::vec4> px_;
};

float cross2(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// The convex outline of points, counter-clockwise on screen.
std::vector<glm::vec2> hull(std::vector<glm::vec2> pts) {
  // Sorted by x, then y, so one pass left to right and one back can each build half of the
  // outline.
  std::sort(pts.begin(), pts.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (pts.size() < 3) return pts;
  std::vector<glm::vec2> h(pts.size() * 2);
  size_t k = 0;
  // Drops the last point while it does not make a strictly positive turn, which also removes
  // duplicates and points on a straight edge.
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross2(h[k - 1] - h[k - 2], pts[i] - h[k - 2]) <= 0.0f) --k;
    h[k++] = pts[i];
  }
  // Starting t at k + 1 protects the first half from being popped by the way back.
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross2(h[k - 1] - h[k - 2], pts[i - 1] - h[k - 2]) <= 0.0f) --k;
    h[k++] = pts[i - 1];
  }
  // The way back ends on the starting point again, so the last entry is dropped. Points all on one
  // line leave two, which draw_zone rejects.
  h.resize(k - 1);
  return h;
}

// Relies on the winding hull() gives: an inside point has a non-negative cross product with every
// edge. Fewer than three corners contain nothing.
bool inside_convex(const std::vector<glm::vec2>& poly, glm::vec2 p) {
  for (size_t i = 0; i < poly.size(); ++i)
    if (cross2(poly[(i + 1) % poly.size()] - poly[i], p - poly[i]) < 0.0f) return false;
  return poly.size() >= 3;
}

glm::vec4 zone_colour(const ZoneRow* row) {
  if (!row || row->tag == "Body") return {0.88f, 0.86f, 0.78f, 1.0f};
  if (row->tag == "Head") return {0.96f, 0.72f, 0.28f, 1.0f};
  if (row->tag == "Brain") return {0.86f, 0.5f, 0.92f, 1.0f};
  if (row->tag == "Heart") return {1.0f, 0.25f, 0.22f, 1.0f};
  return {0.4f, 0.7f, 1.0f, 1.0f};  // lungs
}

void draw_zone(Canvas& canvas, const SideView& view, const ZoneShape& z, bool paid) {
  glm::vec4 line = zone_colour(z.row);
  glm::vec4 fill = line;
  fill.a = 0.45f;
  line.a = paid ? 1.0f : 0.8f;
  const float thickness = paid ? 4.0f : 2.0f;
  if (z.sphere) {
    const glm::vec2 c = view.pixel(z.center);
    const float r = z.radius * view.scale();
    if (paid) canvas.disc(c, r, fill);
    canvas.ring(c, r, thickness, line);
    return;
  }
  // A box is convex, so the outline of its eight projected corners is its exact silhouette however
  // it is turned.
  std::vector<glm::vec2> pts;
  for (const glm::vec3& corner : box_corners(z)) pts.push_back(view.pixel(corner));
  const std::vector<glm::vec2> outline = hull(pts);
  if (outline.size() < 3) return;
  glm::vec2 lo(kInfinity), hi(-kInfinity);
  for (glm::vec2 p : outline) lo = glm::min(lo, p), hi = glm::max(hi, p);
  if (paid) canvas.fill(lo, hi, fill, [&](glm::vec2 p) { return inside_convex(outline, p); });
  for (size_t i = 0; i < outline.size(); ++i) canvas.segment(outline[i], outline[(i + 1) % outline.size()], thickness, line);
}

// The silhouette: every triangle filled into a mask, then the mask painted
// with a darker rim so the body reads against the background.
void draw_body(Canvas& canvas, const SideView& view, const std::vector<glm::vec3>& triangles) {
  const int w = canvas.width(), h = canvas.height();
  // The mask merges overlapping triangles, so the rim follows the outer shape and not every
  // triangle's edges.
  std::vector<uint8_t> mask(size_t(w * h), 0);
  for (size_t k = 0; k + 2 < triangles.size(); k += 3) {
    glm::vec2 a = view.pixel(triangles[k]), b = view.pixel(triangles[k + 1]), c = view.pixel(triangles[k + 2]);
    const float area = cross2(b - a, c - a);
    if (std::abs(area) < 1e-6f) continue;
    // Triangles facing away have negative area; swapping two corners gives them all the winding
    // the inside test expects.
    if (area < 0.0f) std::swap(b, c);
    const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(w - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(h - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const glm::vec2 p(float(x) + 0.5f, float(y) + 0.5f);
        if (cross2(b - a, p - a) >= 0.0f && cross2(c - b, p - b) >= 0.0f && cross2(a - c, p - c) >= 0.0f)
          mask[size_t(y * w + x)] = 1;
      }
  }
  const glm::vec4 body(0.5f, 0.45f, 0.36f, 1.0f), rim(0.24f, 0.21f, 0.16f, 1.0f);
  auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && mask[size_t(y * w + x)]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!at(x, y)) continue;
      // Looks up to two pixels away in four directions, so the rim is about two pixels wide.
      // Outside the picture counts as empty, so a cut-off body gets a rim there too.
      const bool edge = !at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1) || !at(x - 2, y) ||
                        !at(x + 2, y) || !at(x, y - 2) || !at(x, y + 2);
      canvas.blend(x, y, edge ? rim : body);
    }
}

// How far along `dir` from `from` a point stays inside the picture.
float to_edge(glm::vec2 from, glm::vec2 dir, int w, int h) {
  // The nearest edge ahead wins. In a 300 x 200 picture, from (100, 50) along (0.6, 0.8), the
  // right edge is 333 away and the bottom 187.5, so the result is 187.5. A start already past the
  // edge it heads for gives 0.
  float t = kInfinity;
  if (dir.x > 1e-6f) t = std::min(t, (float(w) - from.x) / dir.x);
  if (dir.x < -1e-6f) t = std::min(t, -from.x / dir.x);
  if (dir.y > 1e-6f) t = std::min(t, (float(h) - from.y) / dir.y);
  if (dir.y < -1e-6f) t = std::min(t, -from.y / dir.y);
  return std::max(0.0f, t);
}

}  // namespace

std::optional<ShotEntry> shot_entry(const std::vector<ZoneShape>& zones, const ShotLine& line) {
  std::optional<ShotEntry> out;
  // The first entry into any zone and the entry into the paid zone are tracked apart. With the
  // body entered at 2.0, one organ at 2.3 and another at 2.5, the organ at 2.3 is paid but the
  // point lies at 2.0.
  float first = kInfinity, paid_at = kInfinity;
  // One worse than the worst rank, so the first zone crossed is taken even without a row.
  int paid_rank = 4;
  for (const ZoneShape& z : zones) {
    auto t = crossing(z, line);
    if (!t) continue;
    if ((*t)[0] < first) first = (*t)[0];
    const int rank = zone_rank(z.row);
    if (rank < paid_rank || (rank == paid_rank && (*t)[0] < paid_at)) {
      paid_rank = rank;
      paid_at = (*t)[0];
      if (!out) out.emplace();
      out->zone = z.row;
    }
  }
  if (out) out->point = line.point + line.dir * first;
  return out;
}

SideView::SideView(const ShotGeometry& shot, int width, int height) {
  // Looking from the shooter's side: a bullet flying towards the animal's
  // right came from its left.
  if (shot.line && shot.line->dir.x < 0.0f) side_ = -1.0f;
  glm::vec2 lo(kInfinity), hi(-kInfinity);
  auto take = [&](const glm::vec3& p) {
    // The view drops x; side_ has to be settled before this runs, since it mirrors the horizontal
    // axis.
    const glm::vec2 hv(side_ * p.z, p.y);
    lo = glm::min(lo, hv);
    hi = glm::max(hi, hv);
  };
  for (const glm::vec3& p : shot.triangles) take(p);
  if (shot.triangles.empty())
    for (const ZoneShape& z : shot.zones) {
      if (z.sphere) {
        take(z.center + glm::vec3(0.0f, z.radius, z.radius));
        take(z.center - glm::vec3(0.0f, z.radius, z.radius));
      } else {
        for (const glm::vec3& c : box_corners(z)) take(c);
      }
    }
  // With nothing to frame, the bounds are still inverted infinities and are collapsed to the
  // origin.
  if (lo.x > hi.x) lo = hi = glm::vec2(0.0f);
  // At least 0.1 m each way, so a flat or empty shape does not divide by zero.
  const glm::vec2 extent = glm::max(hi - lo, glm::vec2(0.1f));
  // The smaller scale wins so both directions fit: 2 m by 1 m in 640 x 400 allows 275.2 across and
  // 320 up, so 275.2 is used.
  scale_ = std::min(float(width) * 0.86f / extent.x, float(height) * 0.8f / extent.y);
  const glm::vec2 mid = (lo + hi) * 0.5f;
  // Puts the middle of the bounds at the picture's centre; the vertical sign is flipped because
  // pixel rows count downwards.
  origin_ = glm::vec2(float(width) * 0.5f - mid.x * scale_, float(height) * 0.5f + mid.y * scale_);
}

glm::vec2 SideView::pixel(const glm::vec3& p) const {
  return origin_ + glm::vec2(side_ * p.z, -p.y) * scale_;
}

std::shared_ptr<ScreenImage> draw_shot_picture(const ShotGeometry& shot, int width, int height) {
  Canvas canvas(width, height, {0.11f, 0.14f, 0.11f, 1.0f});
  const SideView view(shot, width, height);
  // The ground under the feet.
  const float ground = view.pixel(glm::vec3(0.0f)).y;
  canvas.segment({0.0f, ground}, {float(width), ground}, 2.0f, {0.32f, 0.38f, 0.28f, 1.0f});
  draw_body(canvas, view, shot.triangles);

  std::optional<ShotEntry> entry;
  if (shot.line) entry = shot_entry(shot.zones, *shot.line);
  const ZoneShape* paid = nullptr;
  for (const ZoneShape& z : shot.zones) {
    // Several shapes can share a row, so the row alone does not pick one. The first of them that
    // the line crosses is held back and drawn last, over the others.
    if (entry && z.row == entry->zone && !paid && crossing(z, *shot.line)) {
      paid = &z;
      continue;
    }
    draw_zone(canvas, view, z, false);
  }
  if (paid) draw_zone(canvas, view, *paid, true);

  if (entry) {
    const glm::vec2 e = view.pixel(entry->point);
    const glm::vec2 ahead = view.pixel(entry->point + shot.line->dir) - e;  // one metre of flight
    const glm::vec4 trail(1.0f, 0.93f, 0.55f, 1.0f);
    // With a unit direction this is the sine of the angle between the flight and the viewing axis;
    // 0.2 is about 11.5 degrees. Below that the projected direction is too short to make a useful
    // trail.
    const float across = glm::length(ahead) / view.scale();  // the flight's share across the picture
    if (across > 0.2f) {
      const glm::vec2 d = glm::normalize(ahead);
      canvas.segment(e - d * to_edge(e, -d, width, height), e, 5.0f, trail);
      glm::vec4 through = trail;
      through.a = 0.55f;
      // Past the entry the line goes on thinner and fainter for a quarter of width plus height,
      // 260 pixels at 640 x 400.
      canvas.segment(e, e + d * float(width + height) * 0.25f, 2.5f, through);
    } else {
      // Straight into the side: the flight is seen end-on, marked as a sight.
      canvas.ring(e, 20.0f, 3.0f, trail);
      for (glm::vec2 d : {glm::vec2(1, 0), glm::vec2(-1, 0), glm::vec2(0, 1), glm::vec2(0, -1)})
        canvas.segment(e + d * 24.0f, e + d * 36.0f, 3.0f, trail);
    }
    // The smaller red disc on top leaves a white rim three pixels wide.
    canvas.disc(e, 10.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    canvas.disc(e, 7.0f, {0.9f, 0.1f, 0.08f, 1.0f});
  }
  return canvas.image();
}

}  // namespace hs
