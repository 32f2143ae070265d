#include "kits/touch_input/touch_input_classes.h"

#include "kits/touch_input/touch_button_area.h"
#include "kits/touch_input/touch_look_pad.h"
#include "kits/touch_input/touch_stick_area.h"
#include "platform/core/class_registry.h"

namespace hs {

void register_touch_input_classes() {
  register_class<TouchLookPad>();
  register_class<TouchButtonArea>();
  register_class<TouchStickArea>();
}

}  // namespace hs
