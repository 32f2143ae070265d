// Image files: PNG screenshots out, texture pictures in (PNG, JPEG, TGA,
// BMP through stb), always as 8-bit RGBA rows from top to bottom.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/frame_draw_data.h"

namespace hs {

// Writes width x height RGBA8 pixels (rows top to bottom) as a PNG.
// Returns an error text, or "" when written.
std::string write_png(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba);

// Reads a picture as 4-channel pixels. Returns an error text, or "".
std::string read_image(const std::filesystem::path& file, ScreenImage& out);

}  // namespace hs
