/*
 * Turns one finger's offset from a centre into a move vector. The centre is fixed in window pixels
 * when the finger is taken, and lifting it or switching the area off clears the state.
 */
#include "kits/touch_input/touch_stick_area.h"

#include <algorithm>

namespace hs {

void TouchStickArea::describe(ClassBuilder<TouchStickArea>& c) {
  c.inherit<TouchArea>();
  c.field("radius", &TouchStickArea::radius);
  c.field("floating", &TouchStickArea::floating);
}

void TouchStickArea::let_go() {
  holding_ = false;
  value_ = glm::vec2(0.0f);
}

void TouchStickArea::finger(const Touch& t, const TouchScreen& screen, TouchOutput& out) {
  if (t.phase == TouchPhase::Began || !holding_) {
    holding_ = true;
    finger_ = t.id;
    const glm::vec2 middle(rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f);
    // A floating stick centres where the finger first landed, before any
    // motion fed in the same frame.
    centre_ = floating ? t.position - t.delta : middle * screen.size;
  }
  if (t.id != finger_) return;
  if (t.phase == TouchPhase::Ended) {
    let_go();
    return;
  }
  // With radius 0.1 on a screen 720 pixels high, reach is 72: a finger 36 pixels to the right
  // gives 0.5, and one 144 away is shortened to 1.
  const float reach = std::max(radius, 1e-3f) * screen.size.y;
  glm::vec2 v = (t.position - centre_) / reach;
  v.y = -v.y;
  const float len = glm::length(v);
  if (len > 1.0f) v /= len;
  value_ = v;
  out.move += v;
}

}  // namespace hs
