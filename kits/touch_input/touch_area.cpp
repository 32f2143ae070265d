/*
 * Keeps the area's membership of the virtual input service in step with its switched-on state;
 * without that service, only let_go() still runs on switch-off.
 */
#include "kits/touch_input/touch_area.h"

#include "kits/touch_input/virtual_input.h"
#include "platform/core/engine.h"

namespace hs {

void TouchArea::describe(ClassBuilder<TouchArea>& c) {
  c.field("rect", &TouchArea::rect);
  c.field("order", &TouchArea::order);
}

void TouchArea::on_switched_on() {
  if (auto* v = engine().service<VirtualInput>()) v->add_area(*this);
}

void TouchArea::on_switched_off() {
  if (auto* v = engine().service<VirtualInput>()) v->remove_area(*this);
  let_go();
}

}  // namespace hs
