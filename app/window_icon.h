// The window's icon, drawn from code: a rifle scope's view, a dark green
// disc in a light rim with a black reticle and a red centre dot, on a
// clear background. The same pixels every run.
#pragma once

#include <cstdint>
#include <vector>

namespace hs {

// RGBA8, rows top to bottom, size × size pixels.
std::vector<uint8_t> make_window_icon(int size = 64);

}  // namespace hs
