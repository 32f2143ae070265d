/*
 * Holds the fixed colour table and turns it into a PNG in memory. palette_png copies the table,
 * applies the requested repaints, fills an opaque strip of square cells and hands the pixels to
 * encode_png, which wraps them in stored zlib blocks and checksummed chunks. The helpers append to
 * a caller's byte vector, so call order is byte order. palette_u gives the matching texture
 * coordinate, so cell order and picture layout must change together.
 */
#include "tools/modelgen/palette.h"

#include <algorithm>
#include <array>

namespace hs::modelgen {
namespace {

// Indexed by the numeric value of Colour, so the rows must keep the enum's order. With a row left
// out, the later colours shift by one and the last entry becomes black without a compile error.
constexpr std::array<Rgb, size_t(Colour::Count)> kColours = {{
    {150, 102, 62},   // DeerBrown
    {222, 200, 170},  // DeerLight
    {122, 78, 44},    // StagBrown
    {222, 208, 178},  // Antler
    {92, 60, 36},     // BearBrown
    {52, 34, 22},     // BearDark
    {128, 124, 120},  // ElephantGrey
    {92, 88, 86},     // ElephantDark
    {240, 232, 208},  // Ivory
    {96, 74, 56},     // BoarBrown
    {48, 38, 30},     // BoarDark
    {120, 100, 108},  // HippoGrey
    {196, 130, 128},  // HippoPink
    {196, 150, 86},   // LionTan
    {120, 70, 30},    // LionMane
    {238, 236, 228},  // ZebraWhite
    {28, 28, 30},     // ZebraBlack
    {110, 108, 102},  // RhinoGrey
    {160, 150, 130},  // HornGrey
    {128, 128, 132},  // WolfGrey
    {208, 204, 196},  // WolfLight
    {236, 168, 160},  // PigPink
    {196, 118, 114},  // PigDark
    {214, 104, 34},   // FoxOrange
    {240, 236, 226},  // FoxWhite
    {36, 28, 24},     // FoxBlack
    {30, 28, 28},     // DogBlack
    {166, 104, 52},   // DogTan
    {16, 14, 12},     // Eye
    {34, 30, 30},     // Nose
    {44, 38, 34},     // Hoof
    {214, 150, 146},  // EarPink
    {110, 64, 34},    // Walnut
    {176, 126, 74},   // LightWood
    {70, 42, 26},     // DarkWood
    {34, 34, 36},     // GunBlack
    {86, 88, 92},     // GunGrey
    {168, 170, 176},  // Steel
    {70, 86, 54},     // PolymerGreen
    {176, 152, 110},  // PolymerTan
    {46, 46, 46},     // PolymerBlack
    {60, 110, 170},   // Lens
    {196, 156, 72},   // Brass
    {96, 104, 62},    // Olive
    {96, 70, 48},     // BarkBrown
    {120, 114, 106},  // BarkGrey
    {40, 86, 48},     // PineGreen
    {28, 62, 38},     // PineDark
    {70, 122, 48},    // LeafGreen
    {110, 150, 60},   // LeafLight
    {72, 128, 66},    // CactusGreen
    {236, 240, 246},  // Snow
    {128, 126, 122},  // RockGrey
    {88, 86, 84},     // RockDark
    {196, 168, 120},  // Sand
    {132, 116, 96},   // DeadWood
}};
static_assert(size_t(Colour::Count) <= size_t(kPaletteCells));

uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    // The subtraction gives a mask of all ones when the low bit is set and zero otherwise, so the
    // polynomial is applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

// The length counts the data alone, while the CRC covers type and data: IEND has length 0 but a
// CRC over its four type bytes.
void put_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  put_u32(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put_u32(out, crc32(out.data() + start, out.size() - start));
}

}  // namespace

Rgb colour_value(Colour c) { return kColours[size_t(c)]; }

// The added half lands mid-cell: Walnut, value 32, gives 32.5 / 64 = 0.5078.
double palette_u(Colour c) { return (double(int(c)) + 0.5) / double(kPaletteCells); }

// rgba must hold at least width * height * 4 bytes; its size is not checked.
std::vector<uint8_t> encode_png(int width, int height, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> raw;  // each row: filter byte 0, then the pixels
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), rgba.begin() + long(y) * width * 4, rgba.begin() + long(y + 1) * width * 4);
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  // A stored block holds at most 65535 bytes, so 70000 would go out as 65535 and 4465. The at == 0
  // test lets empty input still produce the final block that deflate requires.
  for (size_t at = 0; at < raw.size() || at == 0;) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);
    // Deflate wants the length low byte first, then its complement in the same order.
    z.push_back(uint8_t(n));
    z.push_back(uint8_t(n >> 8));
    z.push_back(uint8_t(~n));
    z.push_back(uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
    at += n;
    if (last) break;
  }
  // Adler-32 over the uncompressed rows, filter bytes included. It is stored high byte first,
  // unlike the block lengths.
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521u;
    b = (b + a) % 65521u;
  }
  put_u32(z, (b << 16) | a);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  put_u32(header, uint32_t(width));
  put_u32(header, uint32_t(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
  put_chunk(out, "IHDR", header);
  put_chunk(out, "IDAT", z);
  put_chunk(out, "IEND", {});
  return out;
}

std::vector<uint8_t> palette_png(const std::vector<CellChange>& changes) {
  auto colours = kColours;
  // When a cell is listed twice the last change wins. The cell must be below Count, as the index
  // is unchecked.
  for (const CellChange& c : changes) colours[size_t(c.cell)] = c.value;
  const int w = kPaletteCells * kCellPixels, h = kCellPixels;
  std::vector<uint8_t> rgba(size_t(w) * h * 4, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int cell = x / kCellPixels;
      // Cells 56 to 63 have no colour yet and show magenta.
      const Rgb c = cell < int(Colour::Count) ? colours[size_t(cell)] : Rgb{255, 0, 255};
      uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
  return encode_png(w, h, rgba);
}

}  // namespace hs::modelgen
