#include "platform/ui/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <fstream>

namespace hs {

namespace {

// A font file is read whole into memory; nothing the game ships comes near.
constexpr std::uintmax_t kMaxFontBytes = 64u << 20;
// No glyph is drawn larger than the glyph atlas can hold, so a font that
// claims an enormous outline never asks for an enormous bitmap.
constexpr int kMaxGlyphSide = 4096;
constexpr float kMaxPixelsPerEm = 4096.0f;

uint32_t be(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | b[at + static_cast<size_t>(i)];
  return v;
}

// The start of the first font in a TrueType or OpenType file (or a
// collection of them); -1 for anything else.
int64_t sfnt_offset(const std::vector<uint8_t>& b) {
  if (b.size() < 12) return -1;
  const uint32_t tag = be(b, 0, 4);
  if (tag == 0x00010000u || tag == 0x74727565u /* true */ || tag == 0x4F54544Fu /* OTTO */) return 0;
  if (tag == 0x74746366u /* ttcf */ && b.size() >= 16) return be(b, 12, 4);
  return -1;
}

// A font cut off or damaged in its table directory is refused whole rather
// than read in part.
bool tables_fit(const std::vector<uint8_t>& b, uint64_t offset) {
  if (offset + 12 > b.size()) return false;
  const uint64_t tables = be(b, offset + 4, 2);
  if (offset + 12 + tables * 16 > b.size()) return false;
  for (uint64_t i = 0; i < tables; ++i) {
    const size_t entry = offset + 12 + i * 16;
    const uint64_t start = be(b, entry + 8, 4);
    const uint64_t length = be(b, entry + 12, 4);
    if (start + length > b.size()) return false;
  }
  return true;
}

}  // namespace

// The face reads straight from `bytes`, so it goes first on the way out.
struct FontFace::Impl {
  std::vector<uint8_t> bytes;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  float units_per_px = 0.0f;  // font units to pixels at 1 px per em
  int ascent = 0, descent = 0, line_gap = 0;
  mutable FT_F26Dot6 size = 0;  // the face's current size, 26.6 pixels per em

  ~Impl() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  bool set_size(float px) const {
    const auto want = static_cast<FT_F26Dot6>(std::lround(px * 64.0f));
    if (want == size) return true;
    if (FT_Set_Char_Size(face, 0, want, 72, 72) != 0) return false;
    size = want;
    return true;
  }
};

FontFace::FontFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read font " + file.string();
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    if (bytes.size() > kMaxFontBytes) {
      error = file.string() + ": larger than " + std::to_string(kMaxFontBytes >> 20) + " MB, not a font";
      return nullptr;
    }
  }
  auto face = from_bytes(std::move(bytes), error);
  if (!face) error = file.string() + ": " + error;
  return face;
}

std::unique_ptr<FontFace> FontFace::from_bytes(std::vector<uint8_t> bytes, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->bytes = std::move(bytes);
  const int64_t offset = sfnt_offset(impl->bytes);
  if (offset < 0 || !tables_fit(impl->bytes, static_cast<uint64_t>(offset))) {
    error = "not a TrueType font";
    return nullptr;
  }
  if (FT_Init_FreeType(&impl->library) != 0) {
    error = "the font library did not start";
    return nullptr;
  }
  if (FT_New_Memory_Face(impl->library, impl->bytes.data(), static_cast<FT_Long>(impl->bytes.size()), 0,
                         &impl->face) != 0 ||
      !FT_IS_SCALABLE(impl->face)) {
    error = "not a TrueType font";
    return nullptr;
  }
  if (FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE) != 0) {
    error = "font has no Unicode character map";
    return nullptr;
  }
  const FT_Face f = impl->face;
  impl->ascent = f->ascender;
  impl->descent = f->descender;
  impl->line_gap = std::max(0, f->height - (f->ascender - f->descender));
  if (f->units_per_EM == 0 || impl->ascent - impl->descent <= 0) {
    error = "font has no usable metrics";
    return nullptr;
  }
  impl->units_per_px = 1.0f / static_cast<float>(f->units_per_EM);
  return std::unique_ptr<FontFace>(new FontFace(std::move(impl)));
}

int FontFace::glyph_index(char32_t code) const {
  return static_cast<int>(FT_Get_Char_Index(impl_->face, static_cast<FT_ULong>(code)));
}

FontMetrics FontFace::metrics(float px) const {
  const float s = impl_->units_per_px * px;
  return {impl_->ascent * s, -impl_->descent * s, impl_->line_gap * s};
}

float FontFace::advance(int glyph, float px) const {
  FT_Fixed adv = 0;
  if (glyph < 0 || FT_Get_Advance(impl_->face, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE, &adv) != 0) return 0.0f;
  return static_cast<float>(adv) * impl_->units_per_px * px;
}

float FontFace::kerning(int left, int right, float px) const {
  FT_Vector k{};
  if (left < 0 || right < 0 || !FT_HAS_KERNING(impl_->face) ||
      FT_Get_Kerning(impl_->face, static_cast<FT_UInt>(left), static_cast<FT_UInt>(right), FT_KERNING_UNSCALED, &k) != 0)
    return 0.0f;
  return static_cast<float>(k.x) * impl_->units_per_px * px;
}

GlyphBitmap FontFace::rasterize(int glyph, float px) const {
  GlyphBitmap g;
  if (glyph < 0 || !(px > 0.0f && px <= kMaxPixelsPerEm) || !impl_->set_size(px)) return g;
  const FT_Face f = impl_->face;
  // Unhinted outlines, scaled exactly: the shapes the text layout measured.
  if (FT_Load_Glyph(f, static_cast<FT_UInt>(glyph), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      f->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return g;
  FT_BBox box{};
  FT_Outline_Get_CBox(&f->glyph->outline, &box);
  const int64_t side_x = (static_cast<int64_t>(box.xMax) - box.xMin) / 64 + 2;
  const int64_t side_y = (static_cast<int64_t>(box.yMax) - box.yMin) / 64 + 2;
  if (side_x > kMaxGlyphSide || side_y > kMaxGlyphSide) return g;
  if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0) return g;
  const FT_Bitmap& bmp = f->glyph->bitmap;
  if (bmp.pixel_mode != FT_PIXEL_MODE_GRAY || bmp.width == 0 || bmp.rows == 0) return g;
  g.width = static_cast<int>(bmp.width);
  g.height = static_cast<int>(bmp.rows);
  g.offset_x = f->glyph->bitmap_left;
  g.offset_y = -f->glyph->bitmap_top;
  g.coverage.resize(static_cast<size_t>(g.width) * g.height);
  const int pitch = std::abs(bmp.pitch);
  for (int y = 0; y < g.height; ++y) {
    // A negative pitch stores the rows bottom to top.
    const int row = bmp.pitch >= 0 ? y : g.height - 1 - y;
    std::copy_n(bmp.buffer + static_cast<size_t>(row) * pitch, g.width,
                g.coverage.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(y) * g.width));
  }
  return g;
}

}  // namespace hs
