/*
 * Hands the hunt set-up's component types, one call per type, to the registry the caller passes
 * in, and keeps no state of its own.
 */
#include "hunt/setup/setup_classes.h"

#include "hunt/setup/game_controller_mq.h"
#include "hunt/setup/level_managerss_mq.h"
#include "hunt/setup/levels_contoller_mq.h"
#include "hunt/setup/mission_controller.h"
#include "hunt/setup/objective_handler.h"
#include "hunt/setup/stage_cue.h"
#include "platform/core/class_registry.h"

namespace hs {

void register_setup_classes(ClassRegistry& registry) {
  register_class<Game_Controller_MQ>(registry);
  // No include above bears this type's name; its declaration arrives through one of the other
  // headers, so take care when trimming them.
  register_class<ThermalCamView>(registry);
  register_class<LevelsContoller_MQ>(registry);
  register_class<Level_Managerss_MQ>(registry);
  register_class<MissionController>(registry);
  register_class<ObjectiveHandler>(registry);
  register_class<StageCue>(registry);
}

}  // namespace hs
