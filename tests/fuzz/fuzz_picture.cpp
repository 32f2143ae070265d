// Any bytes as a picture file. Chunk checksums are set right before the
// bytes reach the reader, so that the fuzzer's changes get past libpng's
// checks into the decoding; the checks themselves have a unit test.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/render/image_file.h"

namespace {

void fix_checksums(std::vector<uint8_t>& b) {
  size_t at = 8;  // after the signature
  while (at + 12 <= b.size()) {
    const uint64_t length = uint64_t(b[at]) << 24 | uint64_t(b[at + 1]) << 16 | uint64_t(b[at + 2]) << 8 | b[at + 3];
    if (length > b.size() - at - 12) return;
    const uLong crc = crc32(0, b.data() + at + 4, uInt(length + 4));
    const size_t end = at + 8 + length;
    for (int i = 0; i < 4; ++i) b[end + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    at = end + 4;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  fix_checksums(bytes);
  hs::ScreenImage img;
  const std::string error = hs::decode_png(bytes, img);
  if (error.empty() != !img.pixels.empty()) std::abort();  // pixels exactly when it says it read them
  if (error.empty() && (img.width <= 0 || img.height <= 0 || img.channels != 4 ||
                        img.pixels.size() != size_t(img.width) * size_t(img.height) * 4))
    std::abort();
  if (error.find('\n') != std::string::npos) std::abort();  // one line
  return 0;
}
