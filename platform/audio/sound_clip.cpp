// SoundClip: WAV reading and sample checks.
#include "platform/audio/sound_clip.h"

#include <SDL.h>

#include <fstream>
#include <iterator>

namespace hs {
namespace {

// Turns WAV bytes or raw 16-bit samples into SoundClip objects. load_wav and from_wav_bytes both
// go through decode_wav, which walks the header itself for a plain reason to refuse, lets SDL
// decode, and then hands the samples to from_samples. Clips are built only there, so its limits on
// channels, rate and whole frames hold for file clips and code-made ones alike. Failure is a null
// pointer with the reason in *error, which may itself be null.
void set_error(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// WAV numbers are little-endian. Building them byte by byte works on any host and at any
// alignment.
uint32_t read_u32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t read_u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Walks the RIFF chunks far enough to say plainly why a file is not a
// 16-bit PCM WAV; SDL's reader then does the decoding. Returns "" when the
// header is one we play.
std::string check_wav_header(std::span<const uint8_t> b) {
  // The size test comes first, so the two tags are compared only when all 12 bytes are there.
  if (b.size() < 12 || std::string_view(reinterpret_cast<const char*>(b.data()), 4) != "RIFF" ||
      std::string_view(reinterpret_cast<const char*>(b.data()) + 8, 4) != "WAVE")
    return "not a WAV file (no RIFF/WAVE header)";
  bool have_fmt = false;
  bool have_data = false;
  size_t at = 12;
  // Goes on only while a whole 8-byte chunk header is left, which also keeps avail below from
  // wrapping under zero.
  while (at + 8 <= b.size()) {
    const std::string_view id(reinterpret_cast<const char*>(b.data()) + at, 4);
    const uint32_t size = read_u32(b.data() + at + 4);
    const size_t body = at + 8;
    const size_t avail = b.size() - body;
    if (id == "fmt ") {
      // Both the stated size and the bytes present must cover the 16 bytes of fields read below.
      if (size < 16 || avail < 16) return "the format chunk is cut short";
      uint16_t tag = read_u16(b.data() + body);
      const uint16_t channels = read_u16(b.data() + body + 2);
      const uint16_t bits = read_u16(b.data() + body + 14);
      // 0xFFFE marks the extensible form of the header, where the real format code opens the
      // sub-format field 24 bytes into the chunk.
      if (tag == 0xFFFE && size >= 40 && avail >= 40) tag = read_u16(b.data() + body + 24);
      if (tag != 1) return "compressed or float samples (format " + std::to_string(tag) + "); only 16-bit PCM is played";
      if (bits != 16) return std::to_string(bits) + "-bit samples; only 16-bit PCM is played";
      if (channels < 1 || channels > 2) return std::to_string(channels) + " channels; only mono or stereo is played";
      have_fmt = true;
    } else if (id == "data") {
      if (!have_fmt) return "the sample data comes before the format chunk";
      // SDL would play what is there; a cut file is broken content, so say so.
      if (size > avail) return "the sample data is cut short (the file is truncated)";
      have_data = true;
      break;
    }
    // A chunk that claims more than the file holds ends the walk; the checks after the loop then
    // name what was not found.
    if (size > avail) break;
    // RIFF pads chunks to an even size: a body of 5 bytes at 20 puts the next chunk at 26.
    at = body + size + (size & 1u);
  }
  if (!have_fmt) return "no format chunk";
  if (!have_data) return "no sample data";
  return {};
}

}  // namespace

std::shared_ptr<const SoundClip> SoundClip::from_samples(std::string name, int sample_rate, int channels,
                                                         std::vector<int16_t> samples, std::string* error) {
  const std::string label = name.empty() ? std::string("clip") : name;
  if (channels < 1 || channels > 2) {
    set_error(error, label + ": " + std::to_string(channels) + " channels; only mono or stereo is played");
    return nullptr;
  }
  if (sample_rate < 1 || sample_rate > kMaxSampleRate) {
    set_error(error, label + ": sample rate " + std::to_string(sample_rate) + " is out of range");
    return nullptr;
  }
  if (samples.empty()) {
    set_error(error, label + ": no samples");
    return nullptr;
  }
  // Stereo samples come in pairs, so 7 samples would leave half a frame at the end.
  if (samples.size() % static_cast<size_t>(channels) != 0) {
    set_error(error, label + ": the last frame is incomplete");
    return nullptr;
  }
  std::shared_ptr<SoundClip> clip(new SoundClip());
  clip->name_ = std::move(name);
  clip->sample_rate_ = sample_rate;
  clip->channels_ = channels;
  clip->samples_ = std::move(samples);
  return clip;
}

namespace {

// `label` names the clip in errors: the file's path when it came from one.
std::shared_ptr<const SoundClip> decode_wav(std::string name, const std::string& label, std::span<const uint8_t> bytes,
                                            std::string* error) {
  if (std::string why = check_wav_header(bytes); !why.empty()) {
    set_error(error, label + ": " + why);
    return nullptr;
  }
  // SDL takes the size as an int, so this test must come before the cast.
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    set_error(error, label + ": too large");
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    set_error(error, label + ": " + SDL_GetError());
    return nullptr;
  }
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close rw whether or not loading succeeds, so neither path frees it here.
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
    set_error(error, label + ": " + SDL_GetError());
    return nullptr;
  }
  std::string why;
  // Kept in why instead of returned at once, because the buffer must first be given back with
  // SDL_FreeWAV.
  if (spec.format != AUDIO_S16LSB) why = "only 16-bit PCM is played";
  std::vector<int16_t> samples;
  if (why.empty()) {
    samples.resize(length / 2);
    // Joins low and high byte regardless of the host's byte order: 0x34, 0x12 becomes 0x1234.
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<int16_t>(uint16_t(buffer[2 * i] | buffer[2 * i + 1] << 8));
  }
  SDL_FreeWAV(buffer);
  if (!why.empty()) {
    set_error(error, label + ": " + why);
    return nullptr;
  }
  // The same checks as from_samples, worded with the file's label.
  std::string inner;
  // This trial call gets a copy of the samples, as they are still needed for the real clip below.
  auto clip = SoundClip::from_samples(label, spec.freq, spec.channels, samples, &inner);
  if (!clip) {
    set_error(error, inner);
    return nullptr;
  }
  // The same values have just passed, so no error text is asked for. This clip carries its proper
  // name rather than the label, and takes over the samples without another copy.
  return SoundClip::from_samples(std::move(name), spec.freq, spec.channels, std::move(samples));
}

}  // namespace

std::shared_ptr<const SoundClip> SoundClip::from_wav_bytes(std::string name, std::span<const uint8_t> bytes,
                                                           std::string* error) {
  // Copied before name is moved from in the call below.
  const std::string label = name;
  return decode_wav(std::move(name), label, bytes, error);
}

std::shared_ptr<const SoundClip> SoundClip::load_wav(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    set_error(error, file.string() + ": cannot be opened");
    return nullptr;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The clip is named after the bare file name, while errors show the whole path:
  // "sounds/ambient/rain.wav" gives a clip called "rain".
  return decode_wav(file.stem().string(), file.string(), bytes, error);
}

}  // namespace hs
