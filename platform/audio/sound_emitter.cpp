// SoundEmitter: main clip and one-shot bookkeeping.
#include "platform/audio/sound_emitter.h"

#include <algorithm>
#include "platform/audio/clip_library.h"
#include <cmath>

#include "platform/audio/sound_system.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace hs {
namespace {

// Keeps the play state of an emitter's main clip and one-shots as plain voice records, with no
// device calls here. Starting a voice stamps it with a fresh id, serial and frame number. The
// sound system then calls advance once a frame to move the positions, and reads the same voices to
// mirror them on the device. Ids count up from 1 and come from one counter shared by all emitters,
// so no two starts look alike.
uint64_t next_voice_id() {
  static uint64_t next = 0;
  return ++next;
}

}  // namespace

std::string FieldCodec<SoundGroup>::read(const FieldValue& j, SoundGroup& out, FieldReader&) {
  if (j.is_string() && j.as_string() == "effects") out = SoundGroup::kEffects;
  else if (j.is_string() && j.as_string() == "music") out = SoundGroup::kMusic;
  else return "expected \"effects\" or \"music\"";
  return {};
}

void SoundVoice::advance(double clip_seconds) {
  if (!playing || paused || !clip) return;
  const double length = clip->length_seconds();
  time += clip_seconds;
  // A hair of slack so that sixty frames of 1/60 s end a one-second clip.
  if (time < length - 1e-9) return;
  if (looping && length > 0.0) {
    time = std::fmod(time, length);
    // A sum that lands a hair below the length passes the slack test above but is left unchanged
    // by fmod, so it is snapped to the start.
    if (time > length - 1e-9) time = 0.0;
  } else {
    stop();
  }
}

void SoundEmitter::describe(ClassBuilder<SoundEmitter>& c) {
  c.field("clip", &SoundEmitter::clip_);
  c.field("loop", &SoundEmitter::loop_);
  c.field("volume", &SoundEmitter::volume_);
  c.field("pitch", &SoundEmitter::pitch_);
  c.field("spatial", &SoundEmitter::spatial_);
  c.field("play_on_start", &SoundEmitter::play_on_start_);
  c.field("follow_time_scale", &SoundEmitter::follow_time_scale_);
  c.field("group", &SoundEmitter::group_);
  c.field("min_distance", &SoundEmitter::min_distance_);
  c.field("max_distance", &SoundEmitter::max_distance_);
  c.operation("play", &SoundEmitter::play);
  c.operation("stop", &SoundEmitter::stop);
  c.operation("pause", &SoundEmitter::pause);
  c.operation("resume", &SoundEmitter::resume);
  c.operation("play_one_shot", &SoundEmitter::play_named_one_shot);
}

void SoundEmitter::set_clip(std::shared_ptr<const SoundClip> clip) {
  if (clip == clip_) return;
  clip_ = std::move(clip);
  // The new clip is not heard until play() copies it into the voice. One-shots hold their own clip
  // pointers and are untouched.
  voices_->main.stop();
  voices_->main.clip.reset();
}

void SoundEmitter::set_volume(float v) {
  // std::clamp would let NaN through, so the old value is kept instead.
  if (std::isnan(v)) return;
  volume_ = std::clamp(v, 0.0f, 1.0f);
}

void SoundEmitter::set_pitch(float p) {
  if (std::isnan(p)) return;
  pitch_ = std::max(p, 0.0f);
}

void SoundEmitter::set_distances(float min_distance, float max_distance) {
  if (std::isnan(min_distance) || std::isnan(max_distance)) return;
  min_distance_ = std::max(min_distance, 0.0f);
  // The maximum is never below the minimum: (10, 5) is stored as 10 and 10.
  max_distance_ = std::max(max_distance, min_distance_);
}

double SoundEmitter::effective_pitch(double time_scale) const {
  // Authored values are taken as they come from files, so clamp here too.
  const double p = std::isfinite(pitch_) ? std::max(0.0, double(pitch_)) : 1.0;
  // Pitch 1.5 at time scale 0.5 gives 0.75; a pitch that is not finite counts as 1.
  return follow_time_scale_ ? p * std::max(0.0, time_scale) : p;
}

void SoundEmitter::start(SoundVoice& v) {
  v.playing = true;
  v.paused = false;
  v.time = 0.0;
  // A new id makes a replay a new voice to the sound system, which gives it its own source and
  // releases the old one.
  v.id = next_voice_id();
  v.start_serial = v.id;
  v.started_frame = object().engine().clock().frame_count();
}

void SoundEmitter::play() {
  voices_->main.clip = clip_;
  voices_->main.looping = loop_;
  if (!clip_ || !active()) {
    voices_->main.stop();
    return;
  }
  start(voices_->main);
}

void SoundEmitter::stop() { voices_->main.stop(); }

void SoundEmitter::pause() {
  if (voices_->main.playing) voices_->main.paused = true;
}

void SoundEmitter::resume() { voices_->main.paused = false; }

void SoundEmitter::set_time(double seconds) {
  if (!voices_->main.clip || !std::isfinite(seconds)) return;
  const double length = voices_->main.clip->length_seconds();
  // The latest position is one sample before the end, 44099/44100 s for a one-second clip at 44100
  // Hz, so a seek alone never finishes the clip.
  voices_->main.time = std::clamp(seconds, 0.0, std::max(0.0, length - 1.0 / voices_->main.clip->sample_rate()));
  // A new serial makes the device side seek to the new place.
  voices_->main.start_serial = next_voice_id();
}

void SoundEmitter::play_one_shot(std::shared_ptr<const SoundClip> clip, float volume) {
  if (!clip || !active() || std::isnan(volume)) return;
  SoundVoice& v = voices_->one_shots.emplace_back();
  v.clip = std::move(clip);
  v.volume = std::clamp(volume, 0.0f, 1.0f);
  start(v);
}

void SoundEmitter::play_named_one_shot(std::string name) {
  std::shared_ptr<const SoundClip> clip;
  // The system's lookup also logs a failed name. Either way a null clip is ignored by
  // play_one_shot.
  if (SoundSystem* system = engine().service<SoundSystem>()) clip = system->clip(name);
  else clip = engine().library<ClipLibrary>().get(engine().content_root(), name);
  play_one_shot(std::move(clip));
}

void SoundEmitter::stop_all() {
  voices_->main.stop();
  voices_->one_shots.clear();
}

void SoundEmitter::advance(double real_seconds, double time_scale, uint64_t frame) {
  const double step = real_seconds * effective_pitch(time_scale);
  voices_->main.looping = loop_;
  // A voice started under this frame number has not sounded yet, so it waits for the next frame.
  if (voices_->main.started_frame != frame) voices_->main.advance(step);
  for (auto& v : voices_->one_shots)
    if (v.started_frame != frame) v.advance(step);
  // Finished one-shots go only after the loop, since erasing inside it would upset the iteration.
  std::erase_if(voices_->one_shots, [](const SoundVoice& v) { return !v.playing; });
}

void SoundEmitter::on_switched_on() {
  voices_->main.looping = loop_;
  // Attaching on every switch-on is fine because the system ignores emitters it already lists.
  if (SoundSystem* system = engine().service<SoundSystem>()) system->attach(*this);
  if (play_on_start_) play();
}

void SoundEmitter::on_switched_off() { stop_all(); }

}  // namespace hs
