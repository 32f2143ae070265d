#include "state/register_state_classes.h"

#include "state/first_scene.h"
#include "state/loadingcustom.h"
#include "state/start_screen.h"
#include "state/timed_loading_panel.h"
#include "state/visibility_switches.h"

namespace hs {

void register_state_classes() {
  register_class<StartScreen>();
  register_class<first_scene>();
  register_class<LoadingAdscript>();
  register_class<LoadingForgunselection>();
  register_class<loadingcustom>();
  register_class<onDisable>();
  register_class<LiveScene_MQ>();
}

}  // namespace hs
