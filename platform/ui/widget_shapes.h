// The costly screen shapes as cheap pieces. A full-screen scope mask drawn
// as one quad makes every pixel of the window work out the circle, and a
// large crosshair leaves nearly all of its pixels empty; on a software
// rasteriser both cost milliseconds a frame. Here the mask becomes plain
// rectangles round the window's square, rectangles in the square's corners
// and a thin soft rim only where the circle's edge runs, and the crosshair
// its four bars.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/render/frame_draw_data.h"

namespace hs {

// Appends the pieces of `mask` (a ScreenShape::ScopeMask quad: opaque
// outside the largest circle in its rectangle) to `out`. `rim` is the
// width in pixels over which the circle's edge fades into the view.
void append_scope_mask(const ScreenQuad& mask, float rim, std::vector<ScreenQuad>& out);

// Appends the four bars of `cross` (a ScreenShape::Crosshair quad: lines
// `shape_param` pixels wide through its centre, with a gap there).
void append_crosshair(const ScreenQuad& cross, std::vector<ScreenQuad>& out);

}  // namespace hs
