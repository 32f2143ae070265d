// LevelsContoller_MQ: turns the level index into a running hunt. When it is
// created it sizes the target list (the level's TargetCount, or on a
// mission the target count of the mission layout the level manager names)
// and hands the level's time limit to the hunt timer; when it starts it
// lists the spawn points and player positions and, on levels 0 to 14,
// copies the level's target template onto distinct spawn points (levels 0
// to 4 draw among the first four). Levels 13 and 14 also offer the
// infrared view: Infra_Active switches on the colour filter of
// "FPSCamera" and the camera "AnimalCamera", switches the fog off, dresses
// the targets in their infrared material and shows their organ markers,
// for 15 s of game time (so a pause all but stops it).
//
// TargetsObject is the list of target templates (entry c for level c up to
// 12, entry 0 on level 13, entry 1 on level 14): a template in our content
// is a file, not a child in the scene.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/material.h"
#include "state/game_state.h"

namespace hs {

class PushButton;
class WidgetImage;

class LevelsContoller_MQ : public Component, public statics::LevelsContoller_MQ {
 public:
  // Seconds of infrared view per press.
  static constexpr float kInfraSeconds = 15.0f;
  static void describe(ClassBuilder<LevelsContoller_MQ>& c);

  void AssignedTarget_RandomPostion(int32_t TempIndex);
  void AssignedPlayer_RandomPostion(int32_t TempIndex);
  void Target_Instantiater();
  void EnemyGenerator(int32_t animalCount);
  void ActiveMainPlayer(Object* player);
  void Infra_Active(PushButton* btn);
  void Infrared();

  // The level's time limit (0 for an index without an entry).
  float level_time(int level) const;
  // The entry of TargetsObject a standard level hunts.
  size_t target_entry(int level) const;
  // Whether the level offers the infrared view; its place among them picks
  // the quarry's infrared dress from DummyMaterials (-1 for none).
  bool offers_infrared(int level) const { return infrared_place(level) >= 0; }
  int infrared_place(int level) const;
  bool infrared_on() const { return isInfrared; }

  std::vector<int32_t> isallocated;
  Ref<Object> Targets_Root;
  Ref<Object> Player_Root;
  int32_t Total_TargetCount = 0;
  std::vector<float> TimeCount;
  std::vector<int32_t> TargetCount;
  std::vector<int32_t> TargetEntries;
  std::vector<int32_t> InfraredLevels;
  std::vector<MaterialRef> DummyMaterials;
  std::vector<MaterialRef> StandredMaterial;
  std::vector<Ref<Object>> Animals;
  std::vector<Ref<Object>> AnimalLungs;
  std::vector<Ref<Object>> AnimalBrain;
  std::vector<Ref<Object>> AnimalHeart;
  std::vector<Ref<Object>> TargetsObject;
  std::vector<Ref<Object>> RandomPostions;
  std::vector<Ref<Object>> PlayerPostions;
  Ref<WidgetImage> infraimg;
  float infraTime = kInfraSeconds;

  void on_create() override;
  void on_start() override;
  void on_frame() override;

 private:
  // The skinned mesh of a target (its first child's) takes `material`.
  void dress(Object& animal, MaterialRef& material);

  Ref<Object> MainPlayer;
  int32_t PlayerPosNo = 0;
  int32_t index = 0;
  bool isInfrared = false;
  Ref<PushButton> infra_btn;
};

}  // namespace hs
