// WAV writing for the sound generator.
#include "tools/soundgen/wav_writer.h"

#include <cmath>
#include <fstream>

namespace hs::soundgen {
namespace {

// Shifting puts the lowest byte first, as RIFF requires, whatever the machine's own byte order.
void put_u32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void put_u16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void put_tag(std::vector<uint8_t>& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
}

}  // namespace

std::vector<uint8_t> encode_wav(const std::vector<float>& samples, int sample_rate) {
  const uint32_t data_bytes = uint32_t(samples.size() * 2);
  std::vector<uint8_t> b;
  b.reserve(44 + data_bytes);
  put_tag(b, "RIFF");
  // The RIFF size leaves out its own tag and size field: the 44 header bytes less 8, plus the
  // samples.
  put_u32(b, 36 + data_bytes);
  put_tag(b, "WAVE");
  put_tag(b, "fmt ");
  put_u32(b, 16);
  put_u16(b, 1);  // PCM
  put_u16(b, 1);  // mono
  put_u32(b, uint32_t(sample_rate));
  // Bytes per second, then bytes per sample frame and bits per sample; all three follow from
  // 16-bit mono and must change together.
  put_u32(b, uint32_t(sample_rate) * 2);
  put_u16(b, 2);
  put_u16(b, 16);
  put_tag(b, "data");
  put_u32(b, data_bytes);
  for (float s : samples) {
    const float c = s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : s);
    // Exact rounding without the maths library: floor of x + 0.5.
    const int v = int(std::floor(double(c) * 32767.0 + 0.5));
    // Full scale is symmetric: 1.0 gives 32767 and -1.0 gives -32767.
    put_u16(b, uint16_t(int16_t(v)));
  }
  return b;
}

std::string write_wav(const std::filesystem::path& file, const std::vector<float>& samples, int sample_rate) {
  const auto bytes = encode_wav(samples, sample_rate);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return file.string() + ": cannot be written";
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Closing flushes what is still buffered, so the check comes after it; a full disk may show up
  // only here.
  out.close();
  if (!out) return file.string() + ": writing failed";
  return {};
}

}  // namespace hs::soundgen
