// MissionController: the spawner of one mission layout. When its layout is
// shown it lists its own spawn points and player positions and copies
// TargetCount[t] animals of template t, for every kind t, onto distinct
// spawn points drawn among all of them; then it shows EnableObjects and
// hides DisableObjects.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "state/game_state.h"

namespace hs {

class MissionController : public Component, public statics::MissionController {
 public:
  static void describe(ClassBuilder<MissionController>& c);

  void AssignedTarget_RandomPostion(int32_t TempIndex);
  void AssignedPlayer_RandomPostion(int32_t TempIndex);
  void Target_Instantiater();
  void EnemyGenerator(int32_t TargetIndex);
  void ActiveMainPlayer(Object* player);

  // The animals this layout spawned, in spawn order (the game keeps no
  // record of them; tests and the state dump read it).
  const std::vector<Ref<Object>>& spawned() const { return spawned_; }

  std::vector<int32_t> isallocated;
  Ref<Object> Targets_Root;
  Ref<Object> Player_Root;
  int32_t Total_TargetCount = 0;
  std::vector<int32_t> TargetCount;
  std::vector<Ref<Object>> TargetsObject;
  std::vector<Ref<Object>> RandomPostions;
  std::vector<Ref<Object>> PlayerPostions;
  std::vector<Ref<Object>> EnableObjects;
  std::vector<Ref<Object>> DisableObjects;

  void on_create() override;
  void on_start() override;

 private:
  Ref<Object> MainPlayer;
  int32_t PlayerPosNo = 0;
  std::vector<Ref<Object>> spawned_;
};

}  // namespace hs
