#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/font_face.h"
#include "platform/ui/glyph_atlas.h"

namespace hs {

namespace {

constexpr int kMaxPixelSize = 1024;

struct Measured {
  int glyph = 0;
  int px = 1;
  float advance = 0.0f;  // including kerning with the previous character
  float kern = 0.0f;     // that kerning: it moves this character, not the next
};

struct Line {
  size_t begin = 0;
  size_t end = 0;  // past the last character drawn on this line
  float width = 0.0f;
  float ascent = 0.0f;
  float height = 0.0f;
};

int pixel_size(float size, float scale) {
  const float px = std::round(size * scale);
  return std::isfinite(px) ? std::clamp(static_cast<int>(px), 1, kMaxPixelSize) : 1;
}

bool is_space(char32_t c) { return c == U' ' || c == U'\t'; }

}  // namespace

std::vector<PlacedGlyph> lay_out_text(const std::vector<StyledChar>& chars, const ScreenBox& box, float scale,
                                      const TextLayoutOptions& opt, const FontFace& face, int font_id,
                                      GlyphAtlas& atlas) {
  std::vector<PlacedGlyph> out;
  if (chars.empty()) return out;

  std::vector<Measured> m(chars.size());
  for (size_t i = 0; i < chars.size(); ++i) {
    m[i].px = pixel_size(chars[i].size, scale);
    if (chars[i].code == U'\n') continue;
    m[i].glyph = face.glyph_index(chars[i].code == U'\t' ? U' ' : chars[i].code);
    m[i].advance = face.advance(m[i].glyph, static_cast<float>(m[i].px));
    if (i > 0 && chars[i - 1].code != U'\n' && m[i - 1].px == m[i].px) {
      m[i].kern = face.kerning(m[i - 1].glyph, m[i].glyph, static_cast<float>(m[i].px));
      m[i].advance += m[i].kern;
    }
  }

  // Break into lines.
  const float max_width = box.size().x;
  std::vector<Line> lines;
  size_t start = 0;
  auto finish_line = [&](size_t begin, size_t end) {
    Line l;
    l.begin = begin;
    l.end = end;
    size_t ink_end = end;
    while (ink_end > begin && is_space(chars[ink_end - 1].code)) --ink_end;  // trailing spaces take no room
    for (size_t i = begin; i < ink_end; ++i) l.width += m[i].advance;
    if (ink_end > begin) l.width -= m[begin].kern;  // nothing to its left on this line
    // An empty line is as tall as the character that ended it.
    const size_t probe_from = begin < end ? begin : std::min(begin, chars.size() - 1);
    const size_t probe_to = begin < end ? end : probe_from + 1;
    float line_h = 0.0f;
    for (size_t i = probe_from; i < probe_to; ++i) {
      const FontMetrics fm = face.metrics(static_cast<float>(m[i].px));
      l.ascent = std::max(l.ascent, fm.ascent);
      line_h = std::max(line_h, fm.line_height());
    }
    l.height = line_h;
    lines.push_back(l);
  };
  const size_t n = chars.size();
  for (;;) {
    float width = 0.0f;
    size_t i = start;
    size_t last_break = start;  // just past the last space; start: none
    bool hard = false;
    for (; i < n; ++i) {
      if (chars[i].code == U'\n') {
        hard = true;
        break;
      }
      // Spaces may hang past the edge; they take no room at a line's end.
      if (opt.wrap && i > start && !is_space(chars[i].code) && width + m[i].advance > max_width + 0.01f) break;
      width += m[i].advance;
      if (is_space(chars[i].code)) last_break = i + 1;
    }
    if (hard || i == n) {
      finish_line(start, i);
      if (!hard) break;
      start = i + 1;
      if (start == n) {  // a closing '\n' still opens an empty last line
        finish_line(n - 1, n - 1);
        break;
      }
      continue;
    }
    const size_t end = last_break > start ? last_break : i;
    finish_line(start, end);
    start = end;
    while (start < n && is_space(chars[start].code)) ++start;  // spaces at a wrap vanish
    if (start == n) break;
  }

  const float spacing = std::isfinite(opt.line_spacing) && opt.line_spacing > 0.0f ? opt.line_spacing : 1.0f;
  float total = 0.0f;
  for (size_t k = 0; k < lines.size(); ++k) total += lines[k].height * (k + 1 < lines.size() ? spacing : 1.0f);
  float y = box.min.y;
  if (opt.valign == TextVAlign::Middle)
    y = box.min.y + (box.size().y - total) * 0.5f;
  else if (opt.valign == TextVAlign::Bottom)
    y = box.max.y - total;

  for (const Line& l : lines) {
    float x = box.min.x;
    if (opt.align == TextAlign::Center)
      x = box.min.x + (box.size().x - l.width) * 0.5f;
    else if (opt.align == TextAlign::Right)
      x = box.max.x - l.width;
    const float baseline = std::round(y + l.ascent);
    for (size_t i = l.begin; i < l.end; ++i) {
      if (chars[i].code == U'\n') continue;
      // The first character of a line has nothing to its left to kern with.
      if (i > l.begin) x += m[i].kern;
      if (!is_space(chars[i].code)) {
        if (const AtlasGlyph* g = atlas.glyph(face, font_id, m[i].glyph, m[i].px); g && g->size.x > 0) {
          PlacedGlyph p;
          // Whole pixels: a glyph rasterised at its size stays sharp.
          p.min = glm::vec2(std::round(x) + g->offset.x, baseline + g->offset.y);
          p.max = p.min + glm::vec2(g->size);
          p.color = chars[i].color;
          p.atlas_min = g->pos;
          p.atlas_max = g->pos + g->size;
          p.char_index = i;
          out.push_back(p);
        }
      }
      x += m[i].advance - m[i].kern;
    }
    y += l.height * spacing;
  }
  return out;
}

}  // namespace hs
