/*
 * Fills the class registry with the ads kit's classes and then the menu components, one
 * register_class call for each type.
 */
#include "menus/register_menu_classes.h"

#include "kits/ads/consent_start_screen.h"
#include "menus/camera_follow_rotate.h"
#include "menus/camera_look.h"
#include "menus/chosen_rifle_model.h"
#include "menus/guns_selection.h"
#include "menus/level_selection.h"
#include "menus/main_menu_script.h"
#include "menus/mode_selection.h"
#include "menus/panel_switch.h"
#include "menus/setting_panel.h"
#include "menus/control_settings.h"
#include "platform/core/engine.h"
#include "state/progress.h"

namespace hs {

void register_menu_classes(ClassRegistry& registry) {
  // The ads kit is given a function instead of a store pointer, so Progress is looked up on the
  // engine passed in at each call, not at registration time. The function returns null when that
  // lookup finds no Progress service.
  register_ads_classes(registry, [](Engine& engine) -> ProgressStore* {
    Progress* p = engine.service<Progress>();
    return p ? &p->store() : nullptr;
  });
  register_class<MainMenuScript_MQ>(registry);
  register_class<Guns_Selection_MQ>(registry);
  register_class<LevelSelection_MQ>(registry);
  register_class<LevelSelection1_MQ>(registry);
  register_class<LevelSelection2_MQ>(registry);
  register_class<SettingPanel_MQ>(registry);
  register_class<CameraLookSc>(registry);
  register_class<CameraFollowRotate>(registry);
  register_class<ModeSelection_MQ>(registry);
  register_class<ModeGate>(registry);
  register_class<ControlSettings>(registry);
  register_class<PanelSwitch>(registry);
  register_class<ChosenRifleModel>(registry);
}

}  // namespace hs
