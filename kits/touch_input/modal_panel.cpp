/*
 * Keeps the panel in VirtualInput's modal list while it is switched on; without that service
 * neither method does anything.
 */
#include "kits/touch_input/modal_panel.h"

#include "kits/touch_input/virtual_input.h"
#include "platform/core/engine.h"

namespace hs {

void ModalPanel::on_switched_on() {
  if (auto* v = engine().service<VirtualInput>()) v->add_modal(*this);
}

void ModalPanel::on_switched_off() {
  if (auto* v = engine().service<VirtualInput>()) v->remove_modal(*this);
}

}  // namespace hs
