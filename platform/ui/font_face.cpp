#include "platform/ui/font_face.h"

#include <fstream>
#include <iterator>

// The TrueType reader is compiled here alone, with internal linkage, so that
// another module using the same single-file library cannot clash with it.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace hs {

struct FontFace::Impl {
  std::vector<uint8_t> bytes;
  stbtt_fontinfo info{};
  float scale_per_px = 0.0f;  // font units to pixels at 1 px per em
  int ascent = 0, descent = 0, line_gap = 0;
};

namespace {

uint32_t be(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | b[at + static_cast<size_t>(i)];
  return v;
}

// The reader trusts the file's table directory; a cut-off or damaged file
// must not send it past the end of the bytes.
bool tables_fit(const std::vector<uint8_t>& b, size_t offset) {
  if (offset + 12 > b.size()) return false;
  const size_t tables = be(b, offset + 4, 2);
  if (offset + 12 + tables * 16 > b.size()) return false;
  for (size_t i = 0; i < tables; ++i) {
    const size_t entry = offset + 12 + i * 16;
    const uint64_t start = be(b, entry + 8, 4);
    const uint64_t length = be(b, entry + 12, 4);
    if (start + length > b.size()) return false;
  }
  return true;
}

}  // namespace

FontFace::FontFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read font " + file.string();
    return nullptr;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto face = from_bytes(std::move(bytes), error);
  if (!face) error = file.string() + ": " + error;
  return face;
}

std::unique_ptr<FontFace> FontFace::from_bytes(std::vector<uint8_t> bytes, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->bytes = std::move(bytes);
  const int offset = impl->bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(impl->bytes.data(), 0) : -1;
  if (offset < 0 || !tables_fit(impl->bytes, static_cast<size_t>(offset)) ||
      !stbtt_InitFont(&impl->info, impl->bytes.data(), offset)) {
    error = "not a TrueType font";
    return nullptr;
  }
  impl->scale_per_px = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
  stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->line_gap);
  if (!(impl->scale_per_px > 0.0f) || impl->ascent - impl->descent <= 0) {
    error = "font has no usable metrics";
    return nullptr;
  }
  return std::unique_ptr<FontFace>(new FontFace(std::move(impl)));
}

int FontFace::glyph_index(char32_t code) const { return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(code)); }

FontMetrics FontFace::metrics(float px) const {
  const float s = impl_->scale_per_px * px;
  return {impl_->ascent * s, -impl_->descent * s, impl_->line_gap * s};
}

float FontFace::advance(int glyph, float px) const {
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&impl_->info, glyph, &adv, &lsb);
  return adv * impl_->scale_per_px * px;
}

float FontFace::kerning(int left, int right, float px) const {
  return stbtt_GetGlyphKernAdvance(&impl_->info, left, right) * impl_->scale_per_px * px;
}

GlyphBitmap FontFace::rasterize(int glyph, float px) const {
  GlyphBitmap g;
  const float s = impl_->scale_per_px * px;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&impl_->info, glyph, s, s, &x0, &y0, &x1, &y1);
  g.width = x1 - x0;
  g.height = y1 - y0;
  g.offset_x = x0;
  g.offset_y = y0;
  if (g.width <= 0 || g.height <= 0) {
    g.width = g.height = 0;
    return g;
  }
  g.coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
  stbtt_MakeGlyphBitmap(&impl_->info, g.coverage.data(), g.width, g.height, g.width, s, s, glyph);
  return g;
}

}  // namespace hs
