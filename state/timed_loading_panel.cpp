/*
 * The shared base schedules "off" by name, so each concrete panel must register its override under
 * exactly that name.
 */
#include "state/timed_loading_panel.h"

namespace hs {

void TimedLoadingPanel::on_switched_on() { call_later("off", kDelaySeconds); }

void LoadingAdscript::off() { object().set_shown(false); }

void LoadingForgunselection::off() {
  object().set_shown(false);
  // An unset or already destroyed GunsObject is skipped, and the panel still hides.
  if (GunsObject) GunsObject->set_shown(true);
}

}  // namespace hs
