// ModalPanel: marks a panel that takes the screen from the hunt (a briefing,
// pause, an outcome, a loading bar, a report). While one is shown the
// virtual input frees the pointer and shows the cursor, feeds no look, walk,
// wheel or fire, and lets go of every touch area's fingers, so nothing
// behind the panel turns, scopes or fires; the panel's own buttons work as
// usual. It has no fields: being shown is all it says.
#pragma once

#include "platform/core/class_registry.h"
#include "platform/core/component.h"

namespace hs {

class ModalPanel : public Component {
 public:
  static void describe(ClassBuilder<ModalPanel>&) {}
  void on_switched_on() override;
  void on_switched_off() override;
};

}  // namespace hs
