// SoundVoice: one clip playing (or held) on a sound emitter, as plain
// state: the clip, the play position in clip seconds, its own volume, and
// whether it plays, is paused or loops. The sound system advances it each
// frame and mirrors it onto a device source when there is a device; with
// none the same state is all there is. SoundGroup says which master
// volume (music or effects) a voice answers to.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/sound_clip.h"

namespace hs {

enum class SoundGroup : uint8_t { kEffects, kMusic };

struct SoundVoice {
  std::shared_ptr<const SoundClip> clip;
  double time = 0.0;  // seconds into the clip
  float volume = 1.0f;
  bool looping = false;
  bool playing = false;  // started and not stopped or finished
  bool paused = false;   // held by its own pause (the global pause is the system's)
  // Unique per start, so the device side can tell a restart or a seek from
  // a voice it already plays.
  uint64_t id = 0;
  uint64_t start_serial = 0;
  // The frame it was started in: that frame's time does not count towards
  // its position.
  uint64_t started_frame = 0;

  // Moves the position on by `clip_seconds`; a voice that runs off the end
  // of a non-looping clip stops and rewinds.
  void advance(double clip_seconds);
  void stop() {
    playing = false;
    paused = false;
    time = 0.0;
  }
};

}  // namespace hs
