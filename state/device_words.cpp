/*
 * Writes the label at every switch-on and, while shown, again only when the last device differs
 * from the one written before; an empty `touch` also falls back to `mouse`.
 */
#include "state/device_words.h"

#include "platform/core/engine.h"
#include "platform/ui/text_label.h"

namespace hs {

const std::string& DeviceWords::words_for(InputDevice d) const {
  if (d == InputDevice::Touch && !touch.empty()) return touch;
  if (d == InputDevice::Gamepad && !gamepad.empty()) return gamepad;
  return mouse;
}

void DeviceWords::on_switched_on() { show(true); }
void DeviceWords::on_frame() { show(false); }

void DeviceWords::show(bool always) {
  const InputState* in = engine().service<InputState>();
  // With no InputState service the mouse words are used.
  const InputDevice d = in ? in->last_device() : InputDevice::Mouse;
  if (!always && shown_ == d) return;
  shown_ = d;
  if (auto* t = object().get<TextLabel>()) t->set_text(words_for(d));
}

}  // namespace hs
