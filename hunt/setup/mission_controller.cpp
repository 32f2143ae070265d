/*
 * Fills one layout with animals in a single pass at start-up. Positions come from the children of
 * two root objects and are kept in RandomPostions and PlayerPostions, with isallocated running
 * parallel to the spawn points. Target_Instantiater walks the counts and calls EnemyGenerator for
 * each animal, which draws a point and copies a template there. The lists must therefore be built
 * before the first animal is spawned or ActiveMainPlayer places a player.
 */
#include "hunt/setup/mission_controller.h"

#include "hunt/setup/spawn_points.h"
#include "platform/core/engine.h"

namespace hs {

void MissionController::describe(ClassBuilder<MissionController>& c) {
  c.field("isallocated", &MissionController::isallocated);
  c.field("Targets_Root", &MissionController::Targets_Root);
  c.field("Player_Root", &MissionController::Player_Root);
  c.field("Total_TargetCount", &MissionController::Total_TargetCount);
  c.field("TargetCount", &MissionController::TargetCount);
  c.field("TargetsObject", &MissionController::TargetsObject);
  c.field("RandomPostions", &MissionController::RandomPostions);
  c.field("PlayerPostions", &MissionController::PlayerPostions);
  c.field("EnableObjects", &MissionController::EnableObjects);
  c.field("DisableObjects", &MissionController::DisableObjects);
  c.operation("AssignedTarget_RandomPostion", &MissionController::AssignedTarget_RandomPostion);
  c.operation("AssignedPlayer_RandomPostion", &MissionController::AssignedPlayer_RandomPostion);
  c.operation("Target_Instantiater", &MissionController::Target_Instantiater);
  c.operation("EnemyGenerator", &MissionController::EnemyGenerator);
  c.operation("ActiveMainPlayer", &MissionController::ActiveMainPlayer);
}

void MissionController::on_create() { instance.set(this); }

void MissionController::on_start() {
  AssignedTarget_RandomPostion(0);
  AssignedPlayer_RandomPostion(0);
  Target_Instantiater();
  for (auto& o : EnableObjects)
    if (Object* obj = o.get()) obj->set_shown(true);
  for (auto& o : DisableObjects)
    if (Object* obj = o.get()) obj->set_shown(false);
}

void MissionController::AssignedTarget_RandomPostion(int32_t /*TempIndex*/) {
  // The root's children replace whatever list was there, and the marks are resized with it so that
  // both share one index.
  RandomPostions = children_of(Targets_Root);
  isallocated.assign(RandomPostions.size(), 0);
}

void MissionController::AssignedPlayer_RandomPostion(int32_t /*TempIndex*/) {
  PlayerPostions = children_of(Player_Root);
}

void MissionController::Target_Instantiater() {
  // Total_TargetCount is only a gate here; the numbers come from TargetCount. With {2, 1} the
  // calls are EnemyGenerator(0), (0), (1).
  if (Total_TargetCount < 1) return;
  for (size_t t = 0; t < TargetCount.size(); ++t)
    for (int32_t n = 0; n < TargetCount[t]; ++n) EnemyGenerator(static_cast<int32_t>(t));
}

void MissionController::EnemyGenerator(int32_t TargetIndex) {
  const int point = draw_spawn_point(engine().random(), isallocated, static_cast<int>(RandomPostions.size()));
  if (point < 0) {
    engine().report_once("MissionController.spawn_points",
                         "MissionController: more animals than free spawn points; the rest stay unspawned");
    return;
  }
  // A negative index turns into a huge unsigned value, so the one bound check below covers both
  // ends.
  const auto t = static_cast<size_t>(TargetIndex);
  Object* tmpl = t < TargetsObject.size() ? TargetsObject[t].get() : nullptr;
  Object* spot = RandomPostions[static_cast<size_t>(point)].get();
  if (!tmpl || !spot) return;
  spawned_.push_back(engine().copy(*tmpl, spot->transform().position(), spot->transform().rotation()).ref());
}

void MissionController::ActiveMainPlayer(Object* player) {
  if (!player) return;
  MainPlayer = player->ref();
  place_player(*player, PlayerPostions, PlayerPosNo);
}

}  // namespace hs
