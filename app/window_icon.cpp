#include "app/window_icon.h"

#include <algorithm>
#include <cmath>

namespace hs {

namespace {

struct Rgba {
  float r, g, b, a;
};

// Paints `c` over `under` with coverage k (0..1).
Rgba over(Rgba under, Rgba c, float k) {
  k = std::clamp(k, 0.0f, 1.0f) * c.a;
  const float a = k + under.a * (1.0f - k);
  if (a <= 0.0f) return {0, 0, 0, 0};
  auto mix = [&](float top, float bottom) { return (top * k + bottom * under.a * (1.0f - k)) / a; };
  return {mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b), a};
}

// Coverage of a pixel by a shape whose signed distance (negative inside)
// is d pixels: a one-pixel soft edge.
float cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

}  // namespace

std::vector<uint8_t> make_window_icon(int size) {
  std::vector<uint8_t> out(static_cast<size_t>(size) * size * 4);
  const float c = size * 0.5f;
  const float outer = size * 0.47f, rim = size * 0.07f, line = std::max(1.0f, size * 0.03f);
  const Rgba rim_color{0.85f, 0.82f, 0.70f, 1.0f}, glass{0.16f, 0.30f, 0.18f, 1.0f};
  const Rgba reticle{0.03f, 0.04f, 0.03f, 1.0f}, dot{0.90f, 0.12f, 0.10f, 1.0f};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float px = x + 0.5f - c, py = y + 0.5f - c;
      const float r = std::sqrt(px * px + py * py);
      Rgba p{0, 0, 0, 0};
      p = over(p, rim_color, cover(r - outer));
      const float inner = outer - rim;
      p = over(p, glass, cover(r - inner));
      // Cross hairs inside the glass, with a gap round the centre dot.
      const float gap = size * 0.08f;
      const float cross = std::min(std::abs(px), std::abs(py)) - line * 0.5f;
      if (r < inner && r > gap) p = over(p, reticle, cover(cross) * cover(r - inner));
      p = over(p, dot, cover(r - size * 0.05f));
      uint8_t* o = &out[(static_cast<size_t>(y) * size + x) * 4];
      o[0] = static_cast<uint8_t>(std::lround(p.r * 255.0f));
      o[1] = static_cast<uint8_t>(std::lround(p.g * 255.0f));
      o[2] = static_cast<uint8_t>(std::lround(p.b * 255.0f));
      o[3] = static_cast<uint8_t>(std::lround(p.a * 255.0f));
    }
  return out;
}

}  // namespace hs
