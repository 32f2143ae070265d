#include "state/register_state_classes.h"

#include "state/advert_panels.h"
#include "state/camera_listener_switch.h"
#include "state/first_scene.h"
#include "state/loadingcustom.h"
#include "state/timed_loading_panel.h"
#include "state/visibility_switches.h"

namespace hs {

void register_state_classes() {
  register_class<first_scene>();
  register_class<LoadingAdscript>();
  register_class<LoadingForgunselection>();
  register_class<loadingcustom>();
  register_class<onDisable>();
  register_class<LiveScene_MQ>();
  register_class<onenabledisablecamera>();
  register_class<onenableLSelection>();
  register_class<onenableexit>();
  register_class<onenablefailsuccess>();
}

}  // namespace hs
