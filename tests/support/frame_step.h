// The frame time that engine tests step by: one frame at 60 per second.
#pragma once

namespace hs::test {

inline constexpr double kDt = 1.0 / 60.0;

}  // namespace hs::test
