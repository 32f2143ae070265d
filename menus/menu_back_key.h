// MenuBackKey: the device back key (Escape on a keyboard) in the menus. It
// presses the first button of `buttons` that is shown, so the key leaves a
// sub-panel exactly as that panel's own BACK, NO or close button does; list
// the innermost panels' buttons first. With none of them shown (the main
// panel) the key does nothing.
#pragma once

#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/push_button.h"

namespace hs {

class MenuBackKey : public Component {
 public:
  std::vector<Ref<PushButton>> buttons;

  void on_frame() override;
  // Presses the first shown button; false when none is shown.
  bool press_back();

  static void describe(ClassBuilder<MenuBackKey>& c) {
    c.field("buttons", &MenuBackKey::buttons);
    c.operation("press_back", &MenuBackKey::press_back_operation);
  }

 private:
  void press_back_operation() { press_back(); }
};

}  // namespace hs
