// FramePacer: keeps a window's frames to the screen's rate when the
// buffer swap does not wait for it (no vsync, a software GL, a virtual
// screen): without it a still menu would draw hundreds of frames a second
// and keep every core busy, which on a phone is the battery. When the swap
// does wait, frames already come at the screen's rate and the pacer never
// sleeps.
#pragma once

#include <chrono>

namespace hs {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // `rate`: frames a second; 0 or less paces nothing.
  explicit FramePacer(double rate);

  // Once a frame, when the frame is done: sleeps off what is left of the
  // frame's share of a second since the last call. Returns the seconds slept.
  double pace();

  // How long a frame that began at `start` waits at `now`, in seconds.
  double wait_for(Clock::time_point start, Clock::time_point now) const;

 private:
  double period_ = 0.0;
  Clock::time_point start_;
  bool started_ = false;
};

}  // namespace hs
