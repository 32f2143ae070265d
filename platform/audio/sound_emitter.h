// SoundEmitter: the component that plays sounds from a scene object.
//
// It has one main clip (play, stop, pause, resume, loop, a position to
// read and seek) and any number of one-shots: clips fired once at a volume,
// which overlap each other and the main clip and end by themselves. Volume
// and pitch apply to all of them. A spatial emitter sounds from its
// object's world position (read each frame) and fades with distance
// between min_distance and max_distance; a flat one sounds at the listener.
// With follow_time_scale the pitch is multiplied by the global time scale,
// so the sound slows with the game. Switching the emitter or its object
// off stops everything it plays; play_on_start plays the main clip each
// time it is switched on.
//
// Positions advance in real time times the effective pitch, driven by the
// SoundSystem service (with or without a device); the frame a clip starts
// in does not count. Without a SoundSystem in the engine the calls still
// keep their state, but nothing advances. The global pause (Engine's
// audio_paused) holds every voice where it is without changing what
// is_playing reports; it is the system's, not the emitter's.
//
// Authored fields: clip (a name under content/sounds, or null), loop,
// volume (0..1), pitch (0 or more), spatial, play_on_start,
// follow_time_scale, group ("effects" or "music"), min_distance,
// max_distance. Operations: play, stop, pause, resume, play_one_shot (a
// clip name; plays at volume 1).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/sound_clip.h"
#include "platform/audio/sound_voice.h"
#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/transient.h"

namespace hs {

class SoundSystem;

template <>
struct FieldCodec<SoundGroup> {
  static std::string read(const FieldValue& j, SoundGroup& out, FieldReader&);
  static void remap(SoundGroup&, const RefRemap&) {}
};

class SoundEmitter : public Component {
 public:
  static void describe(ClassBuilder<SoundEmitter>& c);

  // Settings.
  const std::shared_ptr<const SoundClip>& clip() const { return clip_; }
  // A different clip stops the main clip (one-shots play on).
  void set_clip(std::shared_ptr<const SoundClip> clip);
  bool loop() const { return loop_; }
  void set_loop(bool loop) { loop_ = voices_->main.looping = loop; }
  float volume() const { return volume_; }
  void set_volume(float v);  // clamped to 0..1
  float pitch() const { return pitch_; }
  void set_pitch(float p);  // below 0 reads as 0
  bool spatial() const { return spatial_; }
  void set_spatial(bool s) { spatial_ = s; }
  bool play_on_start() const { return play_on_start_; }
  void set_play_on_start(bool p) { play_on_start_ = p; }
  bool follow_time_scale() const { return follow_time_scale_; }
  void set_follow_time_scale(bool f) { follow_time_scale_ = f; }
  SoundGroup group() const { return group_; }
  void set_group(SoundGroup g) { group_ = g; }
  float min_distance() const { return min_distance_; }
  float max_distance() const { return max_distance_; }
  void set_distances(float min_distance, float max_distance);

  // The main clip. play() starts it from the beginning (also when it is
  // already playing or paused); resume() continues a paused one.
  void play();
  void stop();
  void pause();
  void resume();
  bool is_playing() const { return voices_->main.playing && !voices_->main.paused; }
  bool is_paused() const { return voices_->main.playing && voices_->main.paused; }
  double time() const { return voices_->main.time; }
  // Seeks within the clip (clamped to its length); no clip: stays 0.
  void set_time(double seconds);

  // Fires `clip` once at `volume` times the emitter's volume. Nothing
  // without a clip or while switched off.
  void play_one_shot(std::shared_ptr<const SoundClip> clip, float volume = 1.0f);
  // One-shots still sounding (or held by a pause).
  size_t one_shot_count() const { return voices_->one_shots.size(); }
  // Stops the main clip and every one-shot.
  void stop_all();

  // Pitch with the time scale applied when following it.
  double effective_pitch(double time_scale) const;

  void on_switched_on() override;
  void on_switched_off() override;

 private:
  friend class SoundSystem;

  void play_named_one_shot(std::string name);
  void start(SoundVoice& v);
  // Called by the system once a frame with the frame's real seconds.
  void advance(double real_seconds, double time_scale, uint64_t frame);

  std::shared_ptr<const SoundClip> clip_;
  bool loop_ = false;
  // What plays now; a copy takes the settings and plays nothing yet.
  struct Voices {
    SoundVoice main;
    std::vector<SoundVoice> one_shots;
  };
  Transient<Voices> voices_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool spatial_ = false;
  bool play_on_start_ = false;
  bool follow_time_scale_ = false;
  SoundGroup group_ = SoundGroup::kEffects;
  float min_distance_ = 1.0f;
  float max_distance_ = 500.0f;
};

}  // namespace hs
