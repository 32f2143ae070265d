// Stepping an engine through frames in tests: the frame time they step by,
// and advancing by game time with a guard against a stopped clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/engine.h"

namespace hs::test {

inline constexpr double kDt = 1.0 / 60.0;

// Frames in a row without any game time passing before advance_game gives
// up: ten seconds of frames. A clock held at scale 0 fails the test there
// instead of hanging it; a very slow one (bullet time) still gets through.
inline constexpr int kStoppedClockFrames = 600;

// Runs `frame` until `seconds` of game time have passed on the engine's
// clock.
inline void advance_game(Engine& engine, double seconds, const std::function<void()>& frame) {
  const double end = engine.clock().game_time() + seconds;
  double last = engine.clock().game_time();
  for (int still = 0; engine.clock().game_time() < end - 1e-9;) {
    frame();
    const double now = engine.clock().game_time();
    still = now > last ? 0 : still + 1;
    last = now;
    ASSERT_LT(still, kStoppedClockFrames) << "game time stopped at " << now << " s (time scale "
                                          << engine.clock().time_scale() << "), " << end - now << " s short";
  }
}

}  // namespace hs::test
