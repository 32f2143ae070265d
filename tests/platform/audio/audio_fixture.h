// Shared set-up of the audio tests: WAV bytes built by hand (so a test can
// make exactly the broken file it needs), a silent sound system in an
// empty scene, and clips made from samples.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/sound_clip.h"
#include "platform/audio/sound_emitter.h"
#include "platform/audio/sound_system.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace hs::test {

inline constexpr double kFrame = 1.0 / 60.0;

struct WavFormat {
  uint16_t format = 1;  // 1 PCM, 3 float
  uint16_t channels = 1;
  uint32_t rate = 8000;
  uint16_t bits = 16;
  uint32_t frames = 800;
  // When set, the data chunk claims this many bytes whatever follows.
  int64_t claimed_data_bytes = -1;
};

inline void put_u32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void put_u16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline void put_tag(std::vector<uint8_t>& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
}

// A RIFF/WAVE file whose samples ramp up, so their order can be checked.
inline std::vector<uint8_t> wav_bytes(const WavFormat& s) {
  const uint32_t block = uint32_t(s.channels) * (s.bits / 8);
  const uint32_t data_bytes = block * s.frames;
  std::vector<uint8_t> b;
  put_tag(b, "RIFF");
  put_u32(b, 36 + data_bytes);
  put_tag(b, "WAVE");
  put_tag(b, "fmt ");
  put_u32(b, 16);
  put_u16(b, s.format);
  put_u16(b, s.channels);
  put_u32(b, s.rate);
  put_u32(b, s.rate * block);
  put_u16(b, uint16_t(block));
  put_u16(b, s.bits);
  put_tag(b, "data");
  put_u32(b, s.claimed_data_bytes >= 0 ? uint32_t(s.claimed_data_bytes) : data_bytes);
  for (uint32_t i = 0; i < data_bytes; ++i) b.push_back(uint8_t(i * 7));
  return b;
}

// A mono clip of `seconds` at 1000 samples a second (small and exact).
inline std::shared_ptr<const SoundClip> test_clip(double seconds, std::string name = "tone") {
  const size_t n = size_t(seconds * 1000.0 + 0.5);
  std::vector<int16_t> samples(n);
  for (size_t i = 0; i < n; ++i) samples[i] = int16_t((i % 20) * 1000 - 10000);
  return SoundClip::from_samples(std::move(name), 1000, 1, std::move(samples));
}

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    engine.events().set_echo(false);
    engine.open_empty_scene("Sound");
    sound = &engine.add_service(std::make_unique<SoundSystem>(engine, SoundOutput::kNone));
  }

  SoundEmitter& emitter(const std::string& name = "Speaker") {
    Object& o = engine.create_object(name);
    return o.add<SoundEmitter>();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.run_frame(kFrame);
  }
  void seconds(double s) { frames(int(s / kFrame + 0.5)); }

  Engine engine;
  SoundSystem* sound = nullptr;
};

}  // namespace hs::test
