// PNG writing and reading through libpng.
#include "platform/render/image_file.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/core/json_text.h"

namespace hs {

namespace {

// No PNG of the largest picture comes near this.
constexpr size_t kMaxPictureFileBytes = size_t(512) << 20;
// Deflate never packs more than 1032 bytes into one.
constexpr uint64_t kMostDeflateRatio = 1032;

// Text chunks and the like are read into memory whole; none needs more.
constexpr size_t kMaxChunkBytes = size_t(8) << 20;

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool starts_with(std::span<const uint8_t> b, std::string_view head, size_t at = 0) {
  return b.size() >= at + head.size() && std::memcmp(b.data() + at, head.data(), head.size()) == 0;
}

// What the first bytes of a file that is not a PNG look like, to say so.
std::string what_it_looks_like(std::span<const uint8_t> b) {
  if (starts_with(b, "\xFF\xD8\xFF")) return "a JPEG picture";
  if (starts_with(b, "GIF8")) return "a GIF picture";
  if (starts_with(b, "BM")) return "a BMP picture";
  if (starts_with(b, "RIFF") && starts_with(b, "WEBP", 8)) return "a WebP picture";
  if (starts_with(b, "II*", 0) || starts_with(b, "MM\0*")) return "a TIFF picture";
  if (starts_with(b, "8BPS")) return "a Photoshop file";
  if (starts_with(b, "#?RADIANCE") || starts_with(b, "#?RGBE")) return "an HDR picture";
  if (b.size() >= 2 && b[0] == 'P' && b[1] >= '1' && b[1] <= '7') return "a PNM picture";
  if (b.empty()) return "an empty file";
  return "not a picture format we know";
}

uint32_t be32(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Checks the size the header claims against the limits and against what
// the file's bytes can hold at all, before anything is decoded.
std::string check_header(std::span<const uint8_t> b) {
  // The signature, then the IHDR chunk: length 13, "IHDR", width, height,
  // bit depth, colour type.
  if (b.size() < 8 + 8 + 13 || be32(b, 8) != 13 || !starts_with(b, "IHDR", 12))
    return "the PNG has no header chunk";
  const uint32_t w = be32(b, 16), h = be32(b, 20);
  const unsigned depth = b[24], colour = b[25];
  if (w == 0 || h == 0) return "the picture is empty";
  if (w > kMaxPictureSide || h > kMaxPictureSide || uint64_t(w) * h > kMaxPicturePixels)
    return "the picture is " + std::to_string(w) + "x" + std::to_string(h) + ", larger than the " +
           std::to_string(kMaxPictureSide) + " pixels a side and " + std::to_string(kMaxPicturePixels >> 20) +
           " megapixels read";
  unsigned samples = 0;
  switch (colour) {
    case 0: samples = 1; break;  // grey
    case 2: samples = 3; break;  // RGB
    case 3: samples = 1; break;  // palette
    case 4: samples = 2; break;  // grey and alpha
    case 6: samples = 4; break;  // RGBA
    default: return "the PNG's colour type " + std::to_string(colour) + " is not one PNG has";
  }
  if (depth == 0 || depth > 16) return "the PNG's bit depth " + std::to_string(depth) + " is not one PNG has";
  const uint64_t data_bytes = (uint64_t(w) * h * samples * depth + 7) / 8;
  if (data_bytes > uint64_t(b.size()) * kMostDeflateRatio) return "the PNG is cut short: its pixels cannot fit in it";
  // libpng sets aside room for a chunk by the length it claims before
  // reading it, so no chunk may claim more than the file holds.
  for (size_t at = 8; at + 8 <= b.size();) {
    const uint64_t length = be32(b, at);
    if (length > b.size() - at - 8 || b.size() - at - 8 - length < 4)
      return "a chunk of the PNG reaches past the end of the file";
    if (starts_with(b, "IEND", at + 4)) break;
    at += 12 + length;
  }
  return {};
}

// One decoding: the bytes in, the pixels out, and libpng's reason when it
// stops. Lives outside the function that holds the jump point.
struct PngRead {
  std::span<const uint8_t> bytes;
  size_t at = 0;
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<png_bytep> rows;
  char error[256] = "";
};

void on_png_error(png_structp png, png_const_charp message) {
  auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
  std::snprintf(r->error, sizeof r->error, "%s", message);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}  // damage that libpng mends or skips

void on_png_read(png_structp png, png_bytep out, size_t count) {
  auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
  if (count > r->bytes.size() - r->at) png_error(png, "the file ends inside the picture");
  std::memcpy(out, r->bytes.data() + r->at, count);
  r->at += count;
}

// Decodes into `r` as 8-bit RGBA. The samples are taken as they are
// stored, with no gamma conversion: pictures are made for the screen.
// Only plain pointers live in this frame, so the jump back skips nothing
// that needs destroying.
bool read_png_rows(png_structp png, png_infop info, PngRead& r) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &r, on_png_read);
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  // Texts, colour profiles and the like mean nothing to a texture: skipped
  // unread.
  static const png_byte kSkipped[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, 6);
  png_read_info(png, info);
  r.width = png_get_image_width(png, info);
  r.height = png_get_image_height(png, info);
  const int colour = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_scale_16(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // opaque alpha where the file has none
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t stride = size_t(r.width) * 4;
  if (png_get_rowbytes(png, info) != stride) png_error(png, "the rows do not come out as RGBA");
  r.pixels.resize(stride * r.height);
  r.rows.resize(r.height);
  for (uint32_t y = 0; y < r.height; ++y) r.rows[y] = r.pixels.data() + stride * y;
  png_read_image(png, r.rows.data());
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

std::string write_png(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0) return "cannot write " + file.string() + ": the image is empty";
  if (rgba.size() != size_t(width) * size_t(height) * 4)
    return "cannot write " + file.string() + ": the pixels do not match " + std::to_string(width) + "x" +
           std::to_string(height);
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  errno = 0;
  std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(file.c_str(), "wb"), &std::fclose);
  if (!out) return "cannot write " + file.string() + ": " + std::strerror(errno);
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = uint32_t(width);
  img.height = uint32_t(height);
  img.format = PNG_FORMAT_RGBA;
  const bool written = png_image_write_to_stdio(&img, out.get(), 0, rgba.data(), 0, nullptr) != 0;
  const std::string why = written ? "" : img.message;
  png_image_free(&img);
  if (!written) return "cannot write " + file.string() + ": " + why;
  if (std::fclose(out.release()) != 0) return "cannot write " + file.string() + ": " + std::strerror(errno);
  return {};
}

std::string decode_png(std::span<const uint8_t> bytes, ScreenImage& out) {
  if (bytes.size() < sizeof kPngSignature || std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) != 0)
    return "not a PNG file (" + what_it_looks_like(bytes) + "); only PNG pictures are read";
  if (std::string e = check_header(bytes); !e.empty()) return e;
  PngRead r;
  r.bytes = bytes;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, on_png_error, on_png_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const bool read = info && read_png_rows(png, info, r);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!read) return r.error[0] ? r.error : "out of memory";
  out.width = int(r.width);
  out.height = int(r.height);
  out.channels = 4;
  out.pixels = std::move(r.pixels);
  ++out.version;
  return {};
}

std::string read_image(const std::filesystem::path& file, ScreenImage& out) {
  std::string bytes;
  if (std::string e = read_text_file(file, bytes, kMaxPictureFileBytes); !e.empty())
    return "image " + file.string() + " " + e;  // "cannot be read", "is larger than 512 MB"
  std::string e = decode_png({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, out);
  return e.empty() ? e : "cannot read image " + file.string() + ": " + e;
}

ScreenImage half_size(const ScreenImage& in) {
  ScreenImage out;
  out.channels = in.channels;
  out.width = std::max(in.width / 2, 1);
  out.height = std::max(in.height / 2, 1);
  const int ch = in.channels == 1 ? 1 : 4;  // as a texture holds it
  // An odd side's last texel row or column is left out, as a GPU's box filter does.
  const int sx = in.width > 1 ? 2 : 1, sy = in.height > 1 ? 2 : 1;
  out.pixels.resize(size_t(out.width) * size_t(out.height) * size_t(ch));
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      for (int c = 0; c < ch; ++c) {
        unsigned sum = 0;
        for (int dy = 0; dy < sy; ++dy)
          for (int dx = 0; dx < sx; ++dx)
            sum += in.pixels[(size_t(y * sy + dy) * size_t(in.width) + size_t(x * sx + dx)) * size_t(ch) + size_t(c)];
        const unsigned n = unsigned(sx * sy);
        out.pixels[(size_t(y) * size_t(out.width) + size_t(x)) * size_t(ch) + size_t(c)] = uint8_t((sum + n / 2) / n);
      }
  return out;
}

}  // namespace hs
