// DeviceWords: a hint that names the device in the player's hand. Its text
// label reads `mouse` while the mouse and keyboard were used last, `touch`
// after a finger, and `gamepad` (or, when that is empty, `mouse`) after a
// pad: "Move the mouse to look around" or "Drag anywhere to look around".
// It follows a change of device while it is shown.
#pragma once

#include <optional>
#include <string>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/input/input_state.h"

namespace hs {

class DeviceWords : public Component {
 public:
  std::string mouse;
  std::string touch;
  std::string gamepad;

  void on_switched_on() override;
  void on_frame() override;

  // The words for a device.
  const std::string& words_for(InputDevice d) const;

  static void describe(ClassBuilder<DeviceWords>& c) {
    c.field("mouse", &DeviceWords::mouse);
    c.field("touch", &DeviceWords::touch);
    c.field("gamepad", &DeviceWords::gamepad);
  }

 private:
  void show(bool always);
  std::optional<InputDevice> shown_;
};

}  // namespace hs
