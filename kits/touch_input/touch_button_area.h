// TouchButtonArea: a touch area that holds a named virtual button ("Fire1"
// by default) while a finger that went down on it stays on the screen. A
// tap shorter than a frame still reads as a press in one frame and a
// release in the next. Authored fields: rect, order (default 10), button.
#pragma once

#include <string>

#include "kits/touch_input/touch_area.h"

namespace hs {

class TouchButtonArea : public TouchArea {
 public:
  TouchButtonArea() { order = 10; }
  std::string button = "Fire1";

  static void describe(ClassBuilder<TouchButtonArea>& c);
  void finger(const Touch& t, const TouchScreen& screen, TouchOutput& out) override;
};

}  // namespace hs
