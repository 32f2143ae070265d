// FontFace: one TrueType font file, its metrics and its glyph shapes.
//
// Sizes are pixels per em. The font library stays private to this file's
// source; callers see glyph indices, metrics and coverage bitmaps.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hs {

struct FontMetrics {
  float ascent = 0.0f;   // above the baseline, pixels
  float descent = 0.0f;  // below the baseline, pixels (positive)
  float line_gap = 0.0f;
  float line_height() const { return ascent + descent + line_gap; }
};

// A glyph's coverage, one byte a pixel, rows top to bottom; `offset` places
// its top-left corner relative to the pen on the baseline.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int offset_x = 0;
  int offset_y = 0;
  std::vector<uint8_t> coverage;
};

class FontFace {
 public:
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // Reads a font file; nullptr with `error` set when it is missing or not
  // a font.
  static std::unique_ptr<FontFace> load(const std::filesystem::path& file, std::string& error);
  static std::unique_ptr<FontFace> from_bytes(std::vector<uint8_t> bytes, std::string& error);

  // 0 (the font's "missing" glyph) for a code point it lacks.
  int glyph_index(char32_t code) const;
  FontMetrics metrics(float px) const;
  float advance(int glyph, float px) const;
  float kerning(int left, int right, float px) const;
  GlyphBitmap rasterize(int glyph, float px) const;

 private:
  struct Impl;
  explicit FontFace(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace hs
