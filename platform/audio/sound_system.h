// SoundSystem: the audio service. It drives every SoundEmitter's play
// position, applies the global pause and the master volumes, and, when it
// has an output device (OpenAL Soft), mirrors all of that onto the device
// each frame. OpenAL stays behind this header.
//
// Made with SoundOutput::kDefaultDevice it opens the default output
// device; when that fails (no sound hardware, CI) it says so once in the
// log and carries on silent. SoundOutput::kNone (headless runs) asks for
// no device. Silent or not, the game sees the same state: emitters report
// playing and stopped, and positions advance by real frame time times the
// effective pitch, so a run plays out identically.
//
// Each frame: at frame start, unless the global pause is on, every emitter
// moves on by the frame's real time; at frame end the pause, volumes,
// pitches, emitter and listener positions go to the device. The global
// pause follows Engine::audio_paused(): while it is on every voice holds
// where it is, and when it goes off each continues from there.
//
// Clips by name come from the engine's content folder (sounds/<name>.wav),
// loaded once; a clip that fails is logged once and plays as nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/sound_clip.h"
#include "platform/audio/sound_voice.h"
#include "platform/core/service.h"

namespace hs {

class Engine;
class SoundEmitter;
class SoundListener;

enum class SoundOutput { kDefaultDevice, kNone };

class SoundSystem : public Service {
 public:
  explicit SoundSystem(Engine& engine, SoundOutput output = SoundOutput::kDefaultDevice);
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;
  ~SoundSystem() override;

  // Whether sound reaches a device, and its name ("" when silent).
  bool has_device() const;
  std::string device_name() const;

  // The clip sounds/<name>.wav of the content folder, loaded once; nullptr
  // (logged the first time) when it is missing or unreadable.
  std::shared_ptr<const SoundClip> clip(std::string_view name);

  // Master volumes of the two groups for the settings screen, 0..1 (1 by default).
  float group_volume(SoundGroup group) const;
  void set_group_volume(SoundGroup group, float volume);

  // Whether the global pause holds the voices (as of the last frame step).
  bool paused() const;
  // The listener that hears, or nullptr (then the output is silent).
  SoundListener* listener() const;
  // Voices currently on device sources (0 when silent).
  size_t device_voice_count() const;

  // Called by the components.
  void attach(SoundEmitter& emitter);
  void listener_on(SoundListener& listener);
  void listener_off(SoundListener& listener);

  void on_frame_start() override;
  void on_frame_end() override;
  void on_scene_activated(Scene& scene) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hs
