/*
 * Hands the end of the panel's wait to OnTapNext; without a registered screen nothing happens.
 */
#include "hunt/screen/loading_on_next.h"

#include "hunt/screen/gameplay_ui_handler.h"

namespace hs {

void LoadingOnNext::off() {
  if (GamePlay_UI_Handler_B* screen = statics::GamePlay_UI_Handler_B::instance.get()) screen->OnTapNext();
}

}  // namespace hs
