// TouchLookPad: a touch area whose finger drags turn into look motion
// ("Mouse X" right, "Mouse Y" up), like a mouse. Several fingers on the pad
// add up. Authored fields: rect, order (default 0), sensitivity (a
// multiplier on the virtual input's touch look scale, default 1).
#pragma once

#include "kits/touch_input/touch_area.h"

namespace hs {

class TouchLookPad : public TouchArea {
 public:
  float sensitivity = 1.0f;

  static void describe(ClassBuilder<TouchLookPad>& c);
  void finger(const Touch& t, const TouchScreen& screen, TouchOutput& out) override;
};

}  // namespace hs
