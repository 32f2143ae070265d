#include "platform/ui/widget_shapes.h"

#include <algorithm>
#include <cmath>

namespace hs {

namespace {

ScreenQuad piece(const ScreenQuad& from, glm::vec2 min, glm::vec2 max) {
  ScreenQuad q;
  q.min = min;
  q.max = max;
  q.color = from.color;
  q.clip = from.clip;
  q.clip_min = from.clip_min;
  q.clip_max = from.clip_max;
  return q;
}

void add(const ScreenQuad& from, glm::vec2 min, glm::vec2 max, std::vector<ScreenQuad>& out) {
  if (max.x - min.x <= 0.0f || max.y - min.y <= 0.0f) return;
  out.push_back(piece(from, min, max));
}

}  // namespace

void append_scope_mask(const ScreenQuad& mask, float rim, std::vector<ScreenQuad>& out) {
  const glm::vec2 c = 0.5f * (mask.min + mask.max);
  const float r = 0.5f * std::min(mask.max.x - mask.min.x, mask.max.y - mask.min.y);
  // A clipped mask keeps its one quad: its rim pieces would need the clip
  // rectangle's place in the shader for the circle.
  if (r <= 1.0f || mask.clip) {
    out.push_back(mask);
    return;
  }
  rim = std::clamp(rim, 1.0f, r);
  const glm::vec2 sq_min = c - glm::vec2(r), sq_max = c + glm::vec2(r);
  // Round the window's square: above, below, left and right of it.
  add(mask, mask.min, {mask.max.x, sq_min.y}, out);
  add(mask, {mask.min.x, sq_max.y}, mask.max, out);
  add(mask, {mask.min.x, sq_min.y}, {sq_min.x, sq_max.y}, out);
  add(mask, {sq_max.x, sq_min.y}, {mask.max.x, sq_max.y}, out);
  // Inside the square, bands of equal angle from the centre outwards: in
  // each, the circle is at most `outer` wide (opaque beyond it) and the
  // rim's inner edge at least `inner` (clear within it).
  constexpr int kBands = 24;
  const float inner_r = r - rim;
  for (int i = 0; i < kBands; ++i) {
    const float a = r * std::sin(float(i) / float(kBands) * 1.5707964f);
    const float b = i + 1 == kBands ? r : r * std::sin(float(i + 1) / float(kBands) * 1.5707964f);
    const float outer = std::sqrt(std::max(r * r - a * a, 0.0f));
    const float inner = b < inner_r ? std::sqrt(inner_r * inner_r - b * b) : 0.0f;
    for (float side : {-1.0f, 1.0f}) {
      // This band above (side -1) or below the centre.
      const float y0 = side < 0 ? c.y - b : c.y + a, y1 = side < 0 ? c.y - a : c.y + b;
      add(mask, {sq_min.x, y0}, {c.x - outer, y1}, out);
      add(mask, {c.x + outer, y0}, {sq_max.x, y1}, out);
      for (float half : {-1.0f, 1.0f}) {
        const float x0 = half < 0 ? c.x - outer : c.x + inner, x1 = half < 0 ? c.x - inner : c.x + outer;
        if (x1 - x0 <= 0.0f || y1 - y0 <= 0.0f) continue;
        ScreenQuad q = piece(mask, {x0, y0}, {x1, y1});
        q.shape = ScreenShape::RimEdge;
        q.clip = false;
        q.clip_min = c;
        q.clip_max = {r, rim};
        out.push_back(q);
      }
    }
  }
}

void append_crosshair(const ScreenQuad& cross, std::vector<ScreenQuad>& out) {
  const glm::vec2 c = 0.5f * (cross.min + cross.max);
  const float w = std::max(cross.shape_param, 1.0f) * 0.5f;
  const float gap = std::max(cross.shape_param * 3.0f, 3.0f);
  add(cross, {cross.min.x, c.y - w}, {c.x - gap, c.y + w}, out);
  add(cross, {c.x + gap, c.y - w}, {cross.max.x, c.y + w}, out);
  add(cross, {c.x - w, cross.min.y}, {c.x + w, c.y - gap}, out);
  add(cross, {c.x - w, c.y + gap}, {c.x + w, cross.max.y}, out);
}

}  // namespace hs
