// Image files: PNG screenshots out, PNG texture pictures in, always as 8-bit
// RGBA rows from top to bottom.
//
// Pictures come from content folders that players may change, so the reader
// trusts nothing in them: any other format is refused by its first bytes,
// and the size a PNG claims is checked before a pixel is decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/render/frame_draw_data.h"

namespace hs {

// The largest picture read: a side and a pixel count (RGBA, so 256 MB).
inline constexpr uint32_t kMaxPictureSide = 16384;
inline constexpr uint64_t kMaxPicturePixels = uint64_t(8192) * 8192;

// Writes width x height RGBA8 pixels (rows top to bottom) as a PNG.
// Returns an error text, or "" when written.
std::string write_png(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba);

// The next smaller size of a picture for its mipmap chain: each side
// halved (never below 1), each texel the mean of the 2x2 (or 2x1, 1x2)
// texels it covers. One byte a texel for 1 channel, else four (RGBA).
ScreenImage half_size(const ScreenImage& in);

// Reads a PNG picture as 4-channel pixels. Returns an error text naming the
// file, or "".
std::string read_image(const std::filesystem::path& file, ScreenImage& out);

// The same from the bytes of a file. Returns the reason, or "".
std::string decode_png(std::span<const uint8_t> bytes, ScreenImage& out);

}  // namespace hs
