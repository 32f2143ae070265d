// SoundDevice: the sound system's private link to OpenAL Soft (the
// default output device, its context, sources and buffers). Only
// sound_system.cpp uses it; OpenAL's own types stay inside
// sound_device.cpp.
//
// Positions come in our axes (+X right, +Y up, +Z forward) and are turned
// into OpenAL's right-handed ones here. Each clip is uploaded once, on its
// first start, and kept until drop_unused_buffers finds nobody else holds
// it and no source plays it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/audio/sound_clip.h"

namespace hs {

class SoundDevice {
 public:
  // Most sources we ask for at once; OpenAL Soft's default build allows 256.
  static constexpr int kMaxSources = 128;

  struct VoiceParams {
    float gain = 1.0f;
    float pitch = 1.0f;
    bool spatial = false;
    glm::vec3 position{0.0f};
    float min_distance = 1.0f;
    float max_distance = 500.0f;
    bool looping = false;
  };

  // The default device, or nullptr with the reason in *error.
  static std::unique_ptr<SoundDevice> open(std::string* error);
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  const std::string& name() const { return name_; }

  // A free source index, or -1 when every source is busy.
  int acquire();
  void release(int source);
  // (Re)starts the clip on the source at `time` seconds, held until set_running.
  void start(int source, const std::shared_ptr<const SoundClip>& clip, double time);
  void set_params(int source, const VoiceParams& p);
  // Plays or holds the source. A source whose clip ran out stays finished.
  void set_running(int source, bool running);
  // The seconds the device has played into the source's clip.
  double offset(int source) const;
  void set_listener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up, float gain);
  void drop_unused_buffers();
  size_t buffer_count() const;

 private:
  struct Impl;
  explicit SoundDevice(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  std::string name_;
};

}  // namespace hs
