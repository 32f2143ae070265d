#include "platform/render/frame_pacer.h"

#include <thread>

namespace hs {

FramePacer::FramePacer(double rate) : period_(rate > 0.0 ? 1.0 / rate : 0.0) {}

double FramePacer::wait_for(Clock::time_point start, Clock::time_point now) const {
  // A hair short of the screen's period, so that a swap that does wait
  // for the screen sets the pace and the sleep never costs a refresh.
  const double left = period_ * 0.97 - std::chrono::duration<double>(now - start).count();
  return left > 0.0 ? left : 0.0;
}

double FramePacer::pace() {
  const Clock::time_point now = Clock::now();
  double slept = 0.0;
  if (started_ && period_ > 0.0) {
    slept = wait_for(start_, now);
    if (slept > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(slept));
  }
  started_ = true;
  start_ = slept > 0.0 ? Clock::now() : now;
  return slept;
}

}  // namespace hs
