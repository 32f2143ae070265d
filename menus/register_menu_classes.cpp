#include "menus/register_menu_classes.h"

#include "kits/ads/consent_start_screen.h"
#include "menus/camera_follow_rotate.h"
#include "menus/camera_look.h"
#include "menus/guns_selection.h"
#include "menus/level_selection.h"
#include "menus/main_menu_script.h"
#include "menus/menu_back_key.h"
#include "menus/mode_selection.h"
#include "menus/panel_switch.h"
#include "menus/setting_panel.h"
#include "platform/core/engine.h"
#include "state/progress.h"

namespace hs {

void register_menu_classes() {
  register_ads_classes([](Engine& engine) -> ProgressStore* {
    Progress* p = engine.service<Progress>();
    return p ? &p->store() : nullptr;
  });
  register_class<MainMenuScript_MQ>();
  register_class<Guns_Selection_MQ>();
  register_class<LevelSelection_MQ>();
  register_class<LevelSelection1_MQ>();
  register_class<LevelSelection2_MQ>();
  register_class<SettingPanel_MQ>();
  register_class<CameraLookSc>();
  register_class<CameraFollowRotate>();
  register_class<ModeSelection_MQ>();
  register_class<MenuBackKey>();
  register_class<PanelSwitch>();
}

}  // namespace hs
