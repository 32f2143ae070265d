// ClipPlayer: a component that plays clips on its object's children.
//
// Authored fields: "clips" (clip files, see clip_file.h), "clip" (the
// current clip; default the first), "play_on_start" (default true),
// "animate_off_screen" (default true). Clips run on game time, so they
// stand still at time scale 0. play stops the others and keeps a clip that
// is already playing where it is; stop rewinds; cross_fade blends over a
// duration. Events of a clip call named operations on this object's
// components. Named operations for content: play, stop, stop_all,
// cross_fade (0.3 s, stopping the others), play_queued. A name that finds
// no clip is reported once and ignored.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/clip_file.h"
#include "platform/animation/clip_mixer.h"
#include "platform/core/component.h"
#include "platform/core/transient.h"

namespace hs {

class ClipPlayer : public Component {
 public:
  static constexpr float kDefaultFade = 0.3f;
  static void describe(ClassBuilder<ClipPlayer>& c);

  // Clips made in code (tests, generated content); copies keep them too.
  void add_clip(std::shared_ptr<const MotionClip> clip);
  bool has_clip(std::string_view name) const;
  const MotionClip* clip(std::string_view name) const;
  size_t clip_count() const;

  // Plays the current clip.
  void play();
  void play(std::string_view name);
  void stop(std::string_view name);
  void stop_all();
  void cross_fade(std::string_view name, float duration = kDefaultFade, bool stop_others = true);
  // Plays name once no other clip is playing (at once when none is).
  void play_queued(std::string_view name);

  bool is_playing(std::string_view name) const;
  bool is_playing() const;
  const std::string& current_clip() const { return current_; }
  void set_current_clip(std::string_view name);

  float clip_speed(std::string_view name) const;
  void set_clip_speed(std::string_view name, float speed);
  double clip_time(std::string_view name) const;
  void set_clip_time(std::string_view name, double seconds);
  double normalized_time(std::string_view name) const;
  void set_normalized_time(std::string_view name, double t);
  float clip_weight(std::string_view name) const;
  WrapMode wrap_mode(std::string_view name) const;
  void set_wrap_mode(std::string_view name, WrapMode mode);

  bool animate_off_screen() const { return animate_off_screen_; }
  void set_animate_off_screen(bool on) { animate_off_screen_ = on; }
  bool play_on_start() const { return play_on_start_; }
  void set_play_on_start(bool on) { play_on_start_ = on; }

  void on_create() override;
  void on_start() override;
  void on_frame() override;

 private:
  void ensure_clips() const;
  // Index of name, or -1 after reporting it once.
  int index_of(std::string_view name) const;
  void report_once(const std::string& what) const;
  void op_play(std::string name) { name.empty() ? play() : play(name); }
  void op_stop(std::string name) { stop(name); }
  void op_cross_fade(std::string name) { cross_fade(name); }
  void op_play_queued(std::string name) { play_queued(name); }

  std::vector<ClipFileRef> clip_files_;
  std::vector<std::shared_ptr<const MotionClip>> added_;
  std::string current_;
  bool play_on_start_ = true;
  bool animate_off_screen_ = true;

  // Playback, built on first use so queries work before the object is
  // created; a copy keeps the authored clips and switches and starts afresh.
  struct Playback {
    ClipMixer mixer;
    bool clips_ready = false;
    int queued = -1;
    std::vector<std::string> reported;
  };
  mutable Transient<Playback> run_;
};

}  // namespace hs
