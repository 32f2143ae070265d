// PanelSwitch: a button's way to move between menu panels. `Switch` hides
// every object of `hide`, then shows every object of `show`; scenes bind it
// where a panel change needs no other game logic (opening settings, the
// gun viewer, leaving a sub-panel).
#pragma once

#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace hs {

class PanelSwitch : public Component {
 public:
  std::vector<Ref<Object>> hide;
  std::vector<Ref<Object>> show;

  void Switch();

  static void describe(ClassBuilder<PanelSwitch>& c) {
    c.field("hide", &PanelSwitch::hide);
    c.field("show", &PanelSwitch::show);
    c.operation("Switch", &PanelSwitch::Switch);
  }
};

}  // namespace hs
