/*
 * Polls the two back-key names every frame and turns a press into a click on the first shown
 * button in the list.
 */
#include "menus/menu_back_key.h"

#include "platform/core/engine.h"
#include "platform/input/input_state.h"

namespace hs {

void MenuBackKey::on_frame() {
  const InputState* input = engine().service<InputState>();
  if (input && (input->key_pressed("Escape") || input->key_pressed("AC Back"))) press_back();
}

bool MenuBackKey::press_back() {
  for (const auto& ref : buttons) {
    PushButton* b = ref.get();
    if (b && b->object().shown()) {
      b->click();
      // One press clicks one button, so it cannot also close a panel this click reveals.
      return true;
    }
  }
  return false;
}

}  // namespace hs
