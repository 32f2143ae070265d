/*
 * Registers the modal panel and the three concrete touch areas; their base TouchArea is abstract,
 * as finger() is pure virtual, and is not registered itself.
 */
#include "kits/touch_input/touch_input_classes.h"

#include "kits/touch_input/modal_panel.h"
#include "kits/touch_input/touch_button_area.h"
#include "kits/touch_input/touch_look_pad.h"
#include "kits/touch_input/touch_stick_area.h"
#include "platform/core/class_registry.h"

namespace hs {

void register_touch_input_classes(ClassRegistry& registry) {
  register_class<ModalPanel>(registry);
  register_class<TouchLookPad>(registry);
  register_class<TouchButtonArea>(registry);
  register_class<TouchStickArea>(registry);
}

}  // namespace hs
