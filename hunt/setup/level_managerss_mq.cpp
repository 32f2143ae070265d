/*
 * Finds and shows the mission layouts. The level controller calls mission() during its own
 * creation, when the layouts are still hidden; on_start later shows the one for the current level.
 */
#include "hunt/setup/level_managerss_mq.h"

#include "hunt/setup/mission_controller.h"

namespace hs {

void Level_Managerss_MQ::describe(ClassBuilder<Level_Managerss_MQ>& c) {
  // Before the level controller, which reads this instance when it is created.
  c.order(-20);
  c.field("levels", &Level_Managerss_MQ::levels);
  c.field("index", &Level_Managerss_MQ::index);
}

MissionController* Level_Managerss_MQ::mission(int m) const {
  if (m < 0 || static_cast<size_t>(m) >= levels.size()) return nullptr;
  Object* layout = levels[static_cast<size_t>(m)].get();
  // True makes the search include hidden objects; without it a layout not yet shown would yield no
  // mission.
  return layout ? layout->get_in_children<MissionController>(true) : nullptr;
}

void Level_Managerss_MQ::on_create() { instance.set(this); }

void Level_Managerss_MQ::on_start() {
  // Level 17 gives entry 2; levels below 15 give a negative number and show nothing.
  const int m = GlobalScripts::CurrLevelIndex - 15;
  if (m < 0 || static_cast<size_t>(m) >= levels.size()) return;
  if (Object* layout = levels[static_cast<size_t>(m)].get()) layout->set_shown(true);
}

}  // namespace hs
