// GlyphAtlas: one coverage picture (one byte a pixel) holding every glyph
// that the screen's texts have drawn, shared by all of them.
//
// Glyphs are rasterised once per font, size and glyph, and packed in rows.
// When the picture is full it grows (taller, then wider) up to
// kMaxSize x kMaxSize with the packed glyphs kept in place; every change
// bumps the picture's `version` so the renderer uploads it again. A full
// atlas at the largest size starts afresh on the next frame.
// Places are in atlas pixels: turn them into texture coordinates with the
// atlas size at the end of the frame, after the last glyph went in.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>

#include "platform/render/frame_draw_data.h"

namespace hs {

class FontFace;

struct AtlasGlyph {
  glm::ivec2 pos{0};     // top-left in the atlas, pixels
  glm::ivec2 size{0};    // 0 for a glyph with no ink (a space)
  glm::ivec2 offset{0};  // from the pen on the baseline to the top-left
};

class GlyphAtlas {
 public:
  static constexpr int kStartSize = 256;
  static constexpr int kMaxSize = 4096;

  GlyphAtlas();

  // The glyph of `font` (a caller's id for the face) at px pixels per em;
  // nullptr when even an empty largest atlas has no room for it.
  const AtlasGlyph* glyph(const FontFace& face, int font, int glyph, int px);

  const std::shared_ptr<ScreenImage>& image() const { return image_; }
  glm::ivec2 size() const { return {image_->width, image_->height}; }
  size_t glyph_count() const { return glyphs_.size(); }
  // Drops every glyph when the atlas filled up in an earlier frame.
  void begin_frame();
  // Counts the times every glyph was dropped: places handed out before a
  // change of generation point at nothing any more.
  uint32_t generation() const { return generation_; }

 private:
  bool reserve(glm::ivec2 size, glm::ivec2& pos);
  void resize(int width, int height);

  std::shared_ptr<ScreenImage> image_;
  std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
  int row_x_ = 0;  // packing cursor in the current row
  int row_y_ = 0;
  int row_h_ = 0;
  bool full_ = false;
  uint32_t generation_ = 0;
};

}  // namespace hs
