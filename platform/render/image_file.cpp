// PNG writing and picture reading on stb, compiled here as private code.
#include "platform/render/image_file.h"

#include <cerrno>
#include <cstring>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace hs {

std::string write_png(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0) return "cannot write " + file.string() + ": the image is empty";
  if (rgba.size() != size_t(width) * size_t(height) * 4)
    return "cannot write " + file.string() + ": the pixels do not match " + std::to_string(width) + "x" +
           std::to_string(height);
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  errno = 0;
  if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
    std::string why = errno ? std::strerror(errno) : "write failed";
    return "cannot write " + file.string() + ": " + why;
  }
  return {};
}

std::string read_image(const std::filesystem::path& file, ScreenImage& out) {
  int w = 0, h = 0, n = 0;
  stbi_uc* data = stbi_load(file.c_str(), &w, &h, &n, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    return "cannot read image " + file.string() + ": " + (why ? why : "unknown error");
  }
  out.width = w;
  out.height = h;
  out.channels = 4;
  out.pixels.assign(data, data + size_t(w) * size_t(h) * 4);
  stbi_image_free(data);
  ++out.version;
  return {};
}

}  // namespace hs
