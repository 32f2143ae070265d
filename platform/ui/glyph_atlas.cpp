/*
 * Keeps rasterised glyphs packed in one coverage image. A lookup that misses rasterises the glyph,
 * reserves a padded spot at the packing cursor and copies the coverage in, enlarging the image
 * when the cursor runs out of room. When no more room can be made the atlas is only marked full;
 * begin_frame does the clearing, so places handed out since the last begin_frame stay good until
 * the next one.
 */
#include "platform/ui/glyph_atlas.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/font_face.h"

namespace hs {

namespace {

constexpr int kPad = 1;  // empty pixels round each glyph, so filtering never bleeds

// Gives font, size and glyph separate bit ranges: font 1 at 24 px, glyph 5 makes
// 0x0001001800000005. Font and size must each fit 16 bits to stay distinct.
uint64_t key_of(int font, int glyph, int px) {
  return (static_cast<uint64_t>(static_cast<uint16_t>(font)) << 48) |
         (static_cast<uint64_t>(static_cast<uint16_t>(px)) << 32) | static_cast<uint32_t>(glyph);
}

}  // namespace

GlyphAtlas::GlyphAtlas() : image_(std::make_shared<ScreenImage>()) {
  image_->channels = 1;
  resize(kStartSize, kStartSize);
}

void GlyphAtlas::resize(int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height, 0);
  const int old_w = image_->width;
  // Rows are copied one by one because a new width changes where each row starts.
  for (int y = 0; y < std::min(image_->height, height); ++y)
    std::memcpy(pixels.data() + static_cast<size_t>(y) * width, image_->pixels.data() + static_cast<size_t>(y) * old_w,
                static_cast<size_t>(std::min(old_w, width)));
  image_->width = width;
  image_->height = height;
  image_->pixels = std::move(pixels);
  ++image_->version;
}

void GlyphAtlas::begin_frame() {
  if (!full_) return;
  glyphs_.clear();
  row_x_ = row_y_ = row_h_ = 0;
  full_ = false;
  ++generation_;
  image_->pixels.assign(image_->pixels.size(), 0);
  ++image_->version;
}

bool GlyphAtlas::reserve(glm::ivec2 size, glm::ivec2& pos) {
  const glm::ivec2 need = size + 2 * kPad;
  // Too big even for an empty atlas: refused without setting full_, since clearing would not help.
  if (need.x > kMaxSize || need.y > kMaxSize) return false;
  for (;;) {
    if (row_x_ + need.x > image_->width) {  // next row
      row_y_ += row_h_;
      row_x_ = 0;
      row_h_ = 0;
    }
    if (row_x_ + need.x <= image_->width && row_y_ + need.y <= image_->height) {
      pos = glm::ivec2(row_x_, row_y_) + kPad;
      row_x_ += need.x;
      row_h_ = std::max(row_h_, need.y);
      return true;
    }
    // Grow: taller first (rows stay where they are), then wider, which
    // reopens room at the end of every row already packed.
    if (image_->height < image_->width && image_->height < kMaxSize) {
      // From 256 x 256 the sizes run 512 x 256, 512 x 512, 1024 x 512 and so on.
      resize(image_->width, image_->height * 2);
    } else if (image_->width < kMaxSize) {
      resize(image_->width * 2, image_->height);
      row_x_ = image_->width;  // the packed rows keep their height: start a fresh row
    } else {
      full_ = true;
      return false;
    }
  }
}

const AtlasGlyph* GlyphAtlas::glyph(const FontFace& face, int font, int glyph, int px) {
  const uint64_t key = key_of(font, glyph, px);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  GlyphBitmap bmp = face.rasterize(glyph, static_cast<float>(px));
  AtlasGlyph g;
  g.size = {bmp.width, bmp.height};
  g.offset = {bmp.offset_x, bmp.offset_y};
  if (bmp.width > 0) {
    if (!reserve(g.size, g.pos)) return nullptr;
    for (int y = 0; y < bmp.height; ++y)
      std::memcpy(image_->pixels.data() + static_cast<size_t>(g.pos.y + y) * image_->width + g.pos.x,
                  bmp.coverage.data() + static_cast<size_t>(y) * bmp.width, static_cast<size_t>(bmp.width));
    ++image_->version;
  }
  // An empty bitmap is stored too, so a space is not rasterised again. Later insertions do not
  // move map entries, so the pointer holds until begin_frame clears them.
  return &glyphs_.emplace(key, g).first->second;
}

}  // namespace hs
