/*
 * Marks the named button as held for a finger that has not ended; an ended finger writes nothing,
 * so a second finger still holds it.
 */
#include "kits/touch_input/touch_button_area.h"

namespace hs {

void TouchButtonArea::describe(ClassBuilder<TouchButtonArea>& c) {
  c.inherit<TouchArea>();
  c.field("button", &TouchButtonArea::button);
}

void TouchButtonArea::finger(const Touch& t, const TouchScreen&, TouchOutput& out) {
  if (t.phase != TouchPhase::Ended) out.held[button] = true;
}

}  // namespace hs
