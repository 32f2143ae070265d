// The level-selection screens: LevelSelection_MQ (the list on "Unlocked"),
// LevelSelection1_MQ (the list on "Unlocked1", with the forest, snow and
// desert tabs) and LevelSelection2_MQ (the list on "Unlocked2").
//
// Each time a screen is switched on it sets the forest flag, clamps its
// unlock key to its list and marks its level buttons open (child 2) or
// locked (child 1). Choosing a level sets GlobalScripts.CurrLevelIndex,
// shows its selection mark and objective line, and shows the start button
// only for an open level; a locked level says on `LockedNote` (when the
// scene has one) which win opens it. Start hands over to the main menu's
// OnOK.
//
// One environment's thirty levels may be split over two screens (the
// standard levels and the missions): `FirstLevel` is the level index of the
// screen's first button, and the unlock key is clamped to all thirty levels,
// so the missions screen never lowers what the standard one stored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/push_button.h"
#include "platform/ui/text_label.h"
#include "state/game_state.h"
#include "state/progress_keys.h"

namespace hs {

// The objective line of standard level 0 to 14 (10 to 14 are empty).
std::string_view level_objective(int level);

class LevelSelectionScreen : public Component {
 public:
  std::vector<Ref<Object>> Levels;
  std::vector<Ref<Object>> LevelSelectors;
  Ref<PushButton> Start_button;
  Ref<TextLabel> Obj_text;
  Ref<Object> BackMain;
  Ref<Object> GunSelectionPanel;
  Ref<Object> GunsModels;
  Ref<TextLabel> LockedNote;
  int FirstLevel = 0;

  void on_switched_on() override;
  void on_switched_off() override;

  void Start_();
  void SelectLevel(int index);
  void SelectLevelAnimal(std::string animalname);
  void Select_Env();
  void Start_Game();
  void Backtomain();
  void backtoLevel() {}

  // The highest open level index read at the last refresh.
  int32_t unlocked_levels() const { return unlocked_; }

  static void describe(ClassBuilder<LevelSelectionScreen>& c);

 protected:
  virtual std::string_view unlock_key() const = 0;
  virtual std::string& animal_name() = 0;
  virtual void before_refresh() {}

 private:
  int32_t unlocked_ = 0;
};

// The two list screens with a scroll bar and the armory behind their level
// choice (LevelSelection_MQ and LevelSelection2_MQ differ only in key).
class ScrollingLevelScreen : public LevelSelectionScreen {
 public:
  Ref<Object> firstscrollbar;

  void Environmen_Sel(bool Forest);
  void LevelSelected();

  static void describe(ClassBuilder<ScrollingLevelScreen>& c);

 protected:
  void before_refresh() override;
};

class LevelSelection_MQ : public ScrollingLevelScreen, public statics::LevelSelection_MQ {
 public:
  static void describe(ClassBuilder<LevelSelection_MQ>& c) { c.inherit<ScrollingLevelScreen>(); }

 protected:
  std::string_view unlock_key() const override { return keys::kUnlocked; }
  std::string& animal_name() override { return AnimalName; }
};

class LevelSelection1_MQ : public LevelSelectionScreen, public statics::LevelSelection1_MQ {
 public:
  std::vector<Ref<Object>> borders;  // forest, snow, desert
  Ref<Object> Mission1Levels;
  Ref<Object> Mission2Levels;
  Ref<Object> Mission3Levels;
  Ref<Object> Modescrollview;

  void Environmen_SelForest();
  void Environmen_SelSnow();
  void Desert_Selection();
  void MissionsSliderOff();
  void OnBackButton();
  void LevelSelected() {}

  static void describe(ClassBuilder<LevelSelection1_MQ>& c);

 protected:
  std::string_view unlock_key() const override { return keys::kUnlocked1; }
  std::string& animal_name() override { return AnimalName; }
  void before_refresh() override;

 private:
  void choose_environment(bool forest, bool snow, bool desert, int tab, const Ref<Object>& list);
};

class LevelSelection2_MQ : public ScrollingLevelScreen, public statics::LevelSelection2_MQ {
 public:
  static void describe(ClassBuilder<LevelSelection2_MQ>& c) { c.inherit<ScrollingLevelScreen>(); }

 protected:
  std::string_view unlock_key() const override { return keys::kUnlocked2; }
  std::string& animal_name() override { return AnimalName; }
};

}  // namespace hs
