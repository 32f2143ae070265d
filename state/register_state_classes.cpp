/*
 * Enters scene-flow components in the given ClassRegistry, one call per class; a new component
 * needs its header included above and its own call below.
 */
#include "state/register_state_classes.h"

#include "state/advert_panels.h"
#include "state/camera_listener_switch.h"
#include "state/device_words.h"
#include "state/first_scene.h"
#include "state/loadingcustom.h"
#include "state/saving_notice.h"
#include "state/timed_loading_panel.h"
#include "state/visibility_switches.h"

namespace hs {

void register_state_classes(ClassRegistry& registry) {
  register_class<first_scene>(registry);
  register_class<DeviceWords>(registry);
  // The base these two share, TimedLoadingPanel, has no call: its `off` is pure virtual, so it
  // cannot be instantiated.
  register_class<LoadingAdscript>(registry);
  register_class<LoadingForgunselection>(registry);
  register_class<loadingcustom>(registry);
  register_class<onDisable>(registry);
  register_class<LiveScene_MQ>(registry);
  register_class<onenabledisablecamera>(registry);
  register_class<onenableLSelection>(registry);
  register_class<onenableexit>(registry);
  register_class<onenablefailsuccess>(registry);
  register_class<SavingNotice>(registry);
}

}  // namespace hs
