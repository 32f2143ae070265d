/*
 * Hands each concrete component class to the registry under one call. TimedLoadingPanel has no
 * entry because its pure virtual off makes it abstract; its two subclasses are registered instead.
 */
#include "state/register_state_classes.h"

#include "state/first_scene.h"
#include "state/loadingcustom.h"
#include "state/start_screen.h"
#include "state/timed_loading_panel.h"
#include "state/visibility_switches.h"

namespace hs {

void register_state_classes(ClassRegistry& registry) {
  register_class<StartScreen>(registry);
  register_class<first_scene>(registry);
  register_class<LoadingAdscript>(registry);
  register_class<LoadingForgunselection>(registry);
  register_class<loadingcustom>(registry);
  register_class<onDisable>(registry);
  register_class<LiveScene_MQ>(registry);
}

}  // namespace hs
