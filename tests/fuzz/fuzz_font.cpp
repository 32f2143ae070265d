// Any bytes as a font file, then every question the text layout asks of a
// font: glyphs of the game's characters, metrics, advances, kerning and
// glyph bitmaps at a small and a large size.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/font_face.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto face = hs::FontFace::from_bytes(std::vector<uint8_t>(data, data + size), error);
  if (!face) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  std::vector<int> glyphs = {0, 1, 2, 3, 0xFFFF, -1};
  for (char32_t c : std::u32string(U"Ag .\u00E9\u20AC\U0001F3AF")) glyphs.push_back(face->glyph_index(c));
  int previous = 0;
  for (int g : glyphs) {
    for (float px : {9.0f, 64.0f}) {
      const hs::FontMetrics m = face->metrics(px);
      (void)m.line_height();
      (void)face->advance(g, px);
      (void)face->kerning(previous, g, px);
      const hs::GlyphBitmap b = face->rasterize(g, px);
      if (b.coverage.size() != static_cast<size_t>(b.width) * static_cast<size_t>(b.height)) std::abort();
    }
    previous = g;
  }
  return 0;
}
