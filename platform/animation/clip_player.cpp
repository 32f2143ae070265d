// ClipPlayer: the component face of a clip mixer.
#include "platform/animation/clip_player.h"

#include <algorithm>

#include "platform/animation/on_screen_test.h"
#include "platform/core/engine.h"

namespace hs {

// Turns clip names from callers and content operations into mixer indexes and forwards the calls
// to one clip mixer. Clips reach the mixer on first use, so queries work before on_create, which
// binds them to the object's children. From then on on_frame drives the mixer in a fixed order:
// advance, start the queued clip if nothing plays, sample if drawing, dispatch events. The mixer,
// the queued index and the reported messages live in run_, which is mutable so that const queries
// can fill it.
void ClipPlayer::describe(ClassBuilder<ClipPlayer>& c) {
  c.field("clips", &ClipPlayer::clip_files_);
  c.field("clip", &ClipPlayer::current_);
  c.field("play_on_start", &ClipPlayer::play_on_start_);
  c.field("animate_off_screen", &ClipPlayer::animate_off_screen_);
  c.operation("play", &ClipPlayer::op_play);
  c.operation("stop", &ClipPlayer::op_stop);
  c.operation("stop_all", &ClipPlayer::stop_all);
  c.operation("cross_fade", &ClipPlayer::op_cross_fade);
  c.operation("play_queued", &ClipPlayer::op_play_queued);
}

// Runs once per run_. The mixer replaces a clip of the same name, so a clip added in code wins
// over one from a file.
void ClipPlayer::ensure_clips() const {
  if (run_->clips_ready) return;
  run_->clips_ready = true;
  for (auto& f : clip_files_)
    if (f.clips)
      for (auto& c : *f.clips) run_->mixer.add_clip(c);
  for (auto& c : added_) run_->mixer.add_clip(c);
}

// Compares the whole message, so each distinct text is logged once.
void ClipPlayer::report_once(const std::string& what) const {
  if (std::find(run_->reported.begin(), run_->reported.end(), what) != run_->reported.end()) return;
  run_->reported.push_back(what);
  engine().log("clip player on '" + object().path() + "': " + what);
}

int ClipPlayer::index_of(std::string_view name) const {
  ensure_clips();
  const int i = run_->mixer.find(name);
  if (i < 0) report_once("no clip named '" + std::string(name) + "'");
  return i;
}

void ClipPlayer::add_clip(std::shared_ptr<const MotionClip> clip) {
  if (!clip) return;
  // Load before extending added_; otherwise a first use here would hand the new clip to the mixer
  // twice.
  ensure_clips();
  added_.push_back(clip);
  run_->mixer.add_clip(std::move(clip));
}

bool ClipPlayer::has_clip(std::string_view name) const {
  ensure_clips();
  return run_->mixer.find(name) >= 0;
}

// Gives null for an unknown name without reporting it, unlike the calls that go through index_of.
// The pointer is borrowed from the mixer.
const MotionClip* ClipPlayer::clip(std::string_view name) const {
  ensure_clips();
  const int i = run_->mixer.find(name);
  return i < 0 ? nullptr : &run_->mixer.clip(i);
}

size_t ClipPlayer::clip_count() const {
  ensure_clips();
  return run_->mixer.clip_count();
}

void ClipPlayer::play() {
  ensure_clips();
  if (current_.empty()) {
    if (run_->mixer.clip_count() == 0) return;
    // The first clip's name is kept as the current one, so later calls play it too.
    current_ = run_->mixer.clip(0).name;
  }
  play(current_);
}

void ClipPlayer::play(std::string_view name) {
  if (int i = index_of(name); i >= 0) run_->mixer.play(i, true);
}

void ClipPlayer::stop(std::string_view name) {
  if (int i = index_of(name); i >= 0) {
    run_->mixer.stop(i);
    // A stopped clip must not start later from the queue.
    if (run_->queued == i) run_->queued = -1;
  }
}

void ClipPlayer::stop_all() {
  ensure_clips();
  run_->mixer.stop_all();
  run_->queued = -1;
}

void ClipPlayer::cross_fade(std::string_view name, float duration, bool stop_others) {
  if (int i = index_of(name); i >= 0) run_->mixer.cross_fade(i, duration, stop_others);
}

// There is one queue slot: a second call while something plays overwrites the first.
void ClipPlayer::play_queued(std::string_view name) {
  const int i = index_of(name);
  if (i < 0) return;
  if (!run_->mixer.any_playing()) run_->mixer.play(i, true);
  else run_->queued = i;
}

bool ClipPlayer::is_playing(std::string_view name) const {
  ensure_clips();
  const int i = run_->mixer.find(name);
  return i >= 0 && run_->mixer.playing(i);
}

bool ClipPlayer::is_playing() const {
  ensure_clips();
  return run_->mixer.any_playing();
}

void ClipPlayer::set_current_clip(std::string_view name) {
  if (index_of(name) >= 0) current_ = std::string(name);
}

float ClipPlayer::clip_speed(std::string_view name) const {
  const int i = index_of(name);
  return i < 0 ? 0.0f : run_->mixer.speed(i);
}

void ClipPlayer::set_clip_speed(std::string_view name, float speed) {
  if (int i = index_of(name); i >= 0) run_->mixer.set_speed(i, speed);
}

double ClipPlayer::clip_time(std::string_view name) const {
  const int i = index_of(name);
  return i < 0 ? 0.0 : run_->mixer.time(i);
}

void ClipPlayer::set_clip_time(std::string_view name, double seconds) {
  if (int i = index_of(name); i >= 0) run_->mixer.set_time(i, seconds);
}

double ClipPlayer::normalized_time(std::string_view name) const {
  const int i = index_of(name);
  return i < 0 ? 0.0 : run_->mixer.normalized_time(i);
}

void ClipPlayer::set_normalized_time(std::string_view name, double t) {
  if (int i = index_of(name); i >= 0) run_->mixer.set_normalized_time(i, t);
}

float ClipPlayer::clip_weight(std::string_view name) const {
  const int i = index_of(name);
  return i < 0 ? 0.0f : run_->mixer.weight(i);
}

WrapMode ClipPlayer::wrap_mode(std::string_view name) const {
  const int i = index_of(name);
  return i < 0 ? WrapMode::kOnce : run_->mixer.wrap(i);
}

void ClipPlayer::set_wrap_mode(std::string_view name, WrapMode mode) {
  if (int i = index_of(name); i >= 0) run_->mixer.set_wrap(i, mode);
}

void ClipPlayer::on_create() {
  ensure_clips();
  if (!current_.empty() && run_->mixer.find(current_) < 0) {
    report_once("no clip named '" + current_ + "'");
    // Clearing a name that finds nothing lets play() fall back to the first clip: with clips walk
    // and run and an authored jump, walk plays on start.
    current_.clear();
  }
  // Set before bind, which reports track paths that find no child.
  run_->mixer.set_reporter([this](const std::string& m) { report_once(m); });
  run_->mixer.bind(object());
}

void ClipPlayer::on_start() {
  if (play_on_start_) play();
}

void ClipPlayer::on_frame() {
  run_->mixer.advance(engine().clock().game_delta());
  // Tested after advance, so a clip that ended in this frame makes way at once and its successor
  // is already in the pose sampled below.
  if (run_->queued >= 0 && !run_->mixer.any_playing()) {
    run_->mixer.play(run_->queued, true);
    run_->queued = -1;
  }
  // Only the pose is skipped off screen; time and events go on. Without an OnScreenTest service
  // the object counts as visible.
  bool draw = animate_off_screen_;
  if (!draw) {
    const OnScreenTest* seen = engine().service<OnScreenTest>();
    draw = !seen || seen->on_screen(object());
  }
  if (draw) run_->mixer.sample();
  // Last, because the operations called may play or stop clips here; such changes show from the
  // next frame's sample.
  run_->mixer.dispatch_events(object(), *this);
}

}  // namespace hs
