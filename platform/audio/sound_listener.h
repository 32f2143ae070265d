// SoundListener: the ears of the scene, normally on the view camera's
// object. Spatial sounds are heard from its world position and facing.
//
// When several are switched on, the one switched on last hears; switching
// it off hands over to the previous one still on. With none switched on
// the output is silent (sources play on, unheard), which is how a panel
// mutes the hunt camera while it is shown. No authored fields.
#pragma once

#include "platform/core/class_registry.h"
#include "platform/core/component.h"

namespace hs {

class SoundListener : public Component {
 public:
  static void describe(ClassBuilder<SoundListener>&) {}
  void on_switched_on() override;
  void on_switched_off() override;
};

}  // namespace hs
