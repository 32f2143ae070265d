// TouchStickArea: an on-screen joystick feeding "Horizontal" (+ right) and
// "Vertical" (+ up). It takes one finger at a time; the stick's centre is
// where that finger went down (or the middle of the area when not
// `floating`), and pushing `radius` away (a share of the screen's height)
// reads as full deflection. Authored fields: rect, order (default 5),
// radius (default 0.1), floating (default true).
#pragma once

#include <cstdint>

#include "kits/touch_input/touch_area.h"

namespace hs {

class TouchStickArea : public TouchArea {
 public:
  TouchStickArea() { order = 5; }
  float radius = 0.1f;
  bool floating = true;

  static void describe(ClassBuilder<TouchStickArea>& c);
  void finger(const Touch& t, const TouchScreen& screen, TouchOutput& out) override;
  bool takes_finger() const override { return !holding_; }
  void let_go() override;

  // The deflection of the last frame, -1..1 a side (for drawing the knob).
  glm::vec2 value() const { return value_; }

 private:
  bool holding_ = false;
  int64_t finger_ = 0;
  glm::vec2 centre_{0.0f};  // window pixels
  glm::vec2 value_{0.0f};
};

}  // namespace hs
