#include "kits/touch_input/touch_look_pad.h"

namespace hs {

void TouchLookPad::describe(ClassBuilder<TouchLookPad>& c) {
  c.inherit<TouchArea>();
  c.field("sensitivity", &TouchLookPad::sensitivity);
}

void TouchLookPad::finger(const Touch& t, const TouchScreen& screen, TouchOutput& out) {
  // Scaled by the screen's height so that a drag feels the same on any screen.
  const float k = screen.look_per_height * sensitivity / screen.size.y;
  out.look += glm::vec2(t.delta.x, -t.delta.y) * k;
}

}  // namespace hs
