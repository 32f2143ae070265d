// The PNG reader against pictures of every PNG kind and against files that
// lie about themselves: other formats, impossible sizes, damaged data.
#include "platform/render/image_file.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <string>
#include <vector>

namespace hs::test {
namespace {

using Bytes = std::vector<uint8_t>;

void put32(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

void chunk(Bytes& png, const char* type, const Bytes& data) {
  put32(png, uint32_t(data.size()));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  put32(png, uint32_t(crc32(0, png.data() + start, uInt(png.size() - start))));
}

// A PNG from its header fields and its raw scanlines (each led by its
// filter byte), with any chunks to put before the pixels.
Bytes make_png(uint32_t w, uint32_t h, uint8_t depth, uint8_t colour, const Bytes& scanlines,
               const std::vector<std::pair<const char*, Bytes>>& before_pixels = {}) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  put32(ihdr, w);
  put32(ihdr, h);
  ihdr.insert(ihdr.end(), {depth, colour, 0, 0, 0});
  chunk(png, "IHDR", ihdr);
  for (auto& [type, data] : before_pixels) chunk(png, type, data);
  Bytes packed(compressBound(uLong(scanlines.size())));
  uLongf packed_size = uLongf(packed.size());
  compress(packed.data(), &packed_size, scanlines.data(), uLong(scanlines.size()));
  packed.resize(packed_size);
  chunk(png, "IDAT", packed);
  chunk(png, "IEND", {});
  return png;
}

TEST(image_file, EveryPngKindDecodesToRgbaRows) {
  // 16-bit grey, 3x3: the high byte of each sample, opaque.
  Bytes grey16;
  for (int y = 0; y < 3; ++y) grey16.insert(grey16.end(), {0, 0x00, 0x00, 0x80, 0x80, 0xFF, 0xFF});
  ScreenImage img;
  ASSERT_EQ(decode_png(make_png(3, 3, 16, 0, grey16), img), "");
  ASSERT_EQ(img.width, 3);
  ASSERT_EQ(img.height, 3);
  ASSERT_EQ(img.pixels.size(), 36u);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      const uint8_t want[] = {0, 128, 255};
      const uint8_t* p = &img.pixels[size_t(y * 3 + x) * 4];
      EXPECT_EQ(p[0], want[x]) << x << "," << y;
      EXPECT_EQ(p[1], want[x]);
      EXPECT_EQ(p[3], 255);
    }
  // A 1-bit palette with a transparent first entry, 2x2, rows top to bottom.
  const Bytes palette = {10, 20, 30, 200, 100, 50};
  ASSERT_EQ(decode_png(make_png(2, 2, 1, 3, {0, 0b01000000, 0, 0b10000000}, {{"PLTE", palette}, {"tRNS", {0}}}), img),
            "");
  const Bytes rgba = {10, 20, 30, 0, 200, 100, 50, 255, 200, 100, 50, 255, 10, 20, 30, 0};
  EXPECT_EQ(img.pixels, rgba);
  EXPECT_EQ(img.channels, 4);
  // RGBA as written by the screenshot writer comes back unchanged.
  const auto file = std::filesystem::temp_directory_path() / ("hs-image-" + std::to_string(::getpid()) + ".png");
  Bytes px(5 * 3 * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 37);
  ASSERT_EQ(write_png(file, 5, 3, px), "");
  ScreenImage back;
  EXPECT_EQ(read_image(file, back), "");
  std::filesystem::remove(file);
  EXPECT_EQ(back.pixels, px);
  EXPECT_EQ(back.version, 1u);
}

TEST(image_file, OtherFormatsAreRefusedByTheirFirstBytesInOneLine) {
  const std::pair<Bytes, const char*> cases[] = {
      {{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F'}, "a JPEG picture"},
      {{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "a GIF picture"},
      {{'B', 'M', 0x3A, 0, 0, 0}, "a BMP picture"},
      {{'P', '5', ' ', '3', ' ', '3', ' ', '6', '5', '5', '3', '5', '\n', 0, 0}, "a PNM picture"},
      {{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 3, 0, 32, 8}, "not a picture format we know"},  // TGA
      {{}, "an empty file"},
      {{0x89, 'P', 'N', 'G'}, "not a picture format we know"},  // a signature cut short
  };
  for (auto& [bytes, looks] : cases) {
    ScreenImage img;
    const std::string e = decode_png(bytes, img);
    EXPECT_NE(e.find("not a PNG file"), std::string::npos) << e;
    EXPECT_NE(e.find(looks), std::string::npos) << e;
    EXPECT_EQ(e.find('\n'), std::string::npos) << e;
    EXPECT_TRUE(img.pixels.empty());
  }
  // Through a file, the line names it.
  const auto file = std::filesystem::temp_directory_path() / ("hs-image-" + std::to_string(::getpid()) + ".jpg");
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(cases[0].first.data()), 10);
  ScreenImage img;
  const std::string e = read_image(file, img);
  std::filesystem::remove(file);
  EXPECT_EQ(e, "cannot read image " + file.string() + ": not a PNG file (a JPEG picture); only PNG pictures are read");
  EXPECT_NE(read_image("/nonexistent/picture.png", img).find("/nonexistent/picture.png"), std::string::npos);
}

TEST(image_file, SizesAreCheckedBeforeAnyPixelIsDecoded) {
  struct Case {
    uint32_t w, h;
    uint8_t depth, colour;
    const char* says;
  };
  const Case cases[] = {
      {kMaxPictureSide + 1, 1, 8, 6, "larger than"},
      {1, 0x7FFFFFFF, 8, 0, "larger than"},
      {8192, 8193, 8, 2, "larger than"},             // each side fits, the pixel count does not
      {0, 4, 8, 6, "empty"},
      {8192, 8192, 16, 6, "cut short"},              // 512 MB of samples claimed by a few bytes
      {4, 4, 8, 5, "colour type 5"},
      {4, 4, 0, 0, "bit depth 0"},
  };
  for (const Case& c : cases) {
    ScreenImage img;
    const std::string e = decode_png(make_png(c.w, c.h, c.depth, c.colour, Bytes(16, 0)), img);
    EXPECT_NE(e.find(c.says), std::string::npos) << c.w << "x" << c.h << ": " << e;
    EXPECT_TRUE(img.pixels.empty());
    EXPECT_EQ(img.version, 0u);
  }
  // A 2x2 picture whose text chunk claims 1.3 GB (found by the fuzzer:
  // libpng set that much aside before reading it).
  Bytes claims = make_png(2, 2, 8, 4, Bytes(2 * 5, 0));
  const Bytes text_head = {0x53, 0x00, 0x00, 0x0E, 't', 'E', 'X', 't', 'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
  claims.insert(claims.begin() + 33, text_head.begin(), text_head.end());
  ScreenImage img;
  EXPECT_EQ(decode_png(claims, img), "a chunk of the PNG reaches past the end of the file");
}

TEST(image_file, DamagedPixelDataIsAnErrorNotACrash) {
  Bytes rgb;
  for (int y = 0; y < 4; ++y) {
    rgb.push_back(0);
    for (int x = 0; x < 4 * 3; ++x) rgb.push_back(uint8_t(x * 20));
  }
  const Bytes good = make_png(4, 4, 8, 2, rgb);
  ScreenImage img;
  ASSERT_EQ(decode_png(good, img), "");
  // A flipped bit in the header fails its checksum; pixels cut off at any
  // point, rows short of their count and a bad filter byte are refused too.
  Bytes bad_crc = good;
  bad_crc[20] ^= 1;
  Bytes short_rows(rgb.begin(), rgb.begin() + 13 * 2);
  Bytes bad_filter = rgb;
  bad_filter[13] = 9;
  std::vector<Bytes> damaged = {bad_crc, make_png(4, 4, 8, 2, short_rows), make_png(4, 4, 8, 2, bad_filter)};
  for (size_t cut = 34; cut < good.size(); cut += 7) damaged.emplace_back(good.begin(), good.begin() + long(cut));
  for (const Bytes& b : damaged) {
    ScreenImage out;
    EXPECT_NE(decode_png(b, out), "") << b.size();
    EXPECT_TRUE(out.pixels.empty());
  }
}

// Each smaller size of a mipmap chain: sides halved down to 1, texels the
// rounded mean of those they cover; an odd last row or column left out.
TEST(image_file, HalfSizeAveragesTheTexelsEachCovers) {
  const auto image = [](int w, int h, int channels, std::vector<uint8_t> px) {
    ScreenImage i;
    i.width = w;
    i.height = h;
    i.channels = channels;
    i.pixels = std::move(px);
    return i;
  };
  struct Case {
    const char* what;
    ScreenImage in;
    int w, h;
    std::vector<uint8_t> want;
  };
  const std::vector<Case> cases = {
      {"2x2 RGBA, rounded to nearest", image(2, 2, 4, {0, 10, 255, 255, 1, 20, 255, 255, 0, 30, 0, 255, 0, 41, 0, 0}),
       1, 1, {0, 25, 128, 191}},
      {"4x1: only across", image(4, 1, 1, {0, 100, 200, 255}), 2, 1, {50, 228}},
      {"1x4: only down", image(1, 4, 1, {10, 20, 30, 50}), 1, 2, {15, 40}},
      {"3x3: the odd row and column left out", image(3, 3, 1, {0, 4, 99, 8, 12, 99, 99, 99, 99}), 1, 1, {6}},
      {"4x2 coverage", image(4, 2, 1, {0, 255, 0, 255, 255, 0, 255, 0}), 2, 1, {128, 128}},
  };
  for (const Case& c : cases) {
    const ScreenImage out = half_size(c.in);
    EXPECT_EQ(out.width, c.w) << c.what;
    EXPECT_EQ(out.height, c.h) << c.what;
    EXPECT_EQ(out.channels, c.in.channels) << c.what;
    EXPECT_EQ(out.pixels, c.want) << c.what;
  }
}

}  // namespace
}  // namespace hs::test
