/*
 * Hides one list of objects, then shows another, so an object in both ends up shown.
 */
#include "menus/panel_switch.h"

#include "menus/menu_common.h"

namespace hs {

void PanelSwitch::Switch() {
  set_all_shown(hide, false);
  set_all_shown(show, true);
}

}  // namespace hs
