// Level_Managerss_MQ: holds one mission layout per mission level (entry m
// for level 15 + m, all hidden in the scene) and, when it starts on a
// mission level, shows that level's layout, whose mission set-up then
// spawns the mission's group. `index` names the layout whose target count
// the level controller reads when it is created.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "state/game_state.h"

namespace hs {

class MissionController;

class Level_Managerss_MQ : public Component, public statics::Level_Managerss_MQ {
 public:
  static void describe(ClassBuilder<Level_Managerss_MQ>& c);

  // The mission set-up on layout m (searched below it, hidden or not), or null.
  MissionController* mission(int m) const;

  std::vector<Ref<Object>> levels;
  int32_t index = 0;

  void on_create() override;
  void on_start() override;
};

}  // namespace hs
