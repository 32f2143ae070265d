// The process clock: real time, game time (real time x the time scale),
// frame count and the physics step length in game seconds.
//
// The engine advances it once per frame. A very long frame (a stall, a
// debugger pause) is clamped to kMaxFrameSeconds of real time before it
// reaches game time and the physics steps.
#pragma once

#include <cstdint>

namespace hs {

class Clock {
 public:
  static constexpr double kMaxFrameSeconds = 1.0 / 3.0;
  static constexpr double kDefaultPhysicsStep = 0.02;

  double real_time() const { return real_time_; }
  double game_time() const { return game_time_; }
  double real_delta() const { return real_delta_; }
  double game_delta() const { return game_delta_; }
  double time_scale() const { return time_scale_; }
  // Negative scales read as 0. The game's time scale has one owner, the
  // engine's TimeKeeper; tests set the clock directly.
  void set_time_scale(double s) { time_scale_ = s > 0.0 ? s : 0.0; }
  // Paused, game time stands still whatever the scale.
  bool paused() const { return paused_; }
  void set_paused(bool p) { paused_ = p; }
  double physics_step() const { return physics_step_; }
  // Steps shorter than kMinPhysicsStep (including 0) pause the physics steps.
  void set_physics_step(double s) { physics_step_ = s > 0.0 ? s : 0.0; }
  uint64_t frame_count() const { return frame_count_; }
  // Game time of the physics step being run (fixed-step time).
  double physics_time() const { return physics_time_; }

  static constexpr double kMinPhysicsStep = 1e-7;

 private:
  friend class Engine;
  double real_time_ = 0.0;
  double game_time_ = 0.0;
  double real_delta_ = 0.0;
  double game_delta_ = 0.0;
  double time_scale_ = 1.0;
  bool paused_ = false;
  double physics_step_ = kDefaultPhysicsStep;
  double physics_accumulator_ = 0.0;
  double physics_time_ = 0.0;
  uint64_t frame_count_ = 0;
};

}  // namespace hs
