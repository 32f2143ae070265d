// WAV files, decoded into clips.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/audio/sound_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto clip = hs::SoundClip::from_wav_bytes("fuzz", std::span<const uint8_t>(data, size), &error);
  if (clip && clip->frames() == 0) __builtin_trap();  // a clip always holds sound
  return 0;
}
