// onenabledisablecamera: while its panel is shown, the hunt camera's
// audio listener (on the scene object "FPSCamera") is switched off; when
// the panel is switched off the listener is switched on again.
#pragma once

#include "platform/core/class_registry.h"
#include "platform/core/component.h"

namespace hs {

class onenabledisablecamera : public Component {
 public:
  void on_switched_on() override { switch_listener(false); }
  void on_switched_off() override { switch_listener(true); }
  static void describe(ClassBuilder<onenabledisablecamera>&) {}

 private:
  void switch_listener(bool on);
};

}  // namespace hs
