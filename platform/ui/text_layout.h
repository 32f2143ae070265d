// Text layout: where each glyph of a label goes inside its rectangle.
//
// Characters are sized in canvas units and drawn at whole pixel sizes
// (size x canvas scale, rounded), so glyphs stay sharp at any canvas scale.
// Lines break at '\n' and, when wrapping, at the last space that keeps the
// line within the rectangle's width (a word wider than a line breaks between
// characters). Each line is as tall as its tallest character's line height
// times the line spacing; the block is then aligned in the rectangle.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/ui/rich_text.h"
#include "platform/ui/text_label.h"
#include "platform/ui/widget_rect.h"

namespace hs {

class FontFace;
class GlyphAtlas;

struct PlacedGlyph {
  glm::vec2 min{0.0f};  // window pixels
  glm::vec2 max{0.0f};
  glm::vec4 color{1.0f};
  glm::ivec2 atlas_min{0};  // atlas pixels
  glm::ivec2 atlas_max{0};
  size_t char_index = 0;  // into the styled characters
};

struct TextLayoutOptions {
  TextAlign align = TextAlign::Left;
  TextVAlign valign = TextVAlign::Top;
  bool wrap = true;
  float line_spacing = 1.0f;
};

// Lays out chars in box at scale pixels per canvas unit; glyphs with no ink
// (spaces) are left out.
std::vector<PlacedGlyph> lay_out_text(const std::vector<StyledChar>& chars, const ScreenBox& box, float scale,
                                      const TextLayoutOptions& options, const FontFace& face, int font_id,
                                      GlyphAtlas& atlas);

}  // namespace hs
