/*
 * Drives the level lists from the stored unlock level to the start of the hunt. Switching a screen
 * on runs Start_, which reads the unlock key into unlocked_ and marks the buttons; SelectLevel
 * later judges a chosen level by that same cached number. The concrete screens supply their key
 * and animal string through virtual methods, so one refresh serves them all. LevelSelection1_MQ
 * adds tabs that set the environment flags and swap lists, and Start_Game passes control to the
 * main menu.
 */
#include "menus/level_selection.h"

#include <array>

#include "menus/main_menu_script.h"
#include "menus/menu_common.h"
#include "platform/core/engine.h"
#include "state/progress.h"

namespace hs {

namespace {
constexpr std::array<std::string_view, 15> kObjectives = {
    "Aim for the Body",
    "Kill With Head Shot ",
    "Hunt The Deer With LUNGS Shot",
    "Hunt With a BRAIN SHOT",
    "Kill Bear With HEART SHOT",
    "Kill Hippo With HEAD SHOT",
    "Kill RHINO With HEAD SHOT",
    "Becarfull From Attack",
    "Kill ZEBRA With HEAD SHOT",
    "Kill Wolf With a HEAD SHOT",
    "", "", "", "", "",
};

using Statics = statics::Game_Controller_MQ;
}  // namespace

// The sign is tested before the cast to size_t, so -1 gives an empty line, as 15 does. The view
// points at string literals and stays valid for the whole run.
std::string_view level_objective(int level) {
  return level >= 0 && level < static_cast<int>(kObjectives.size()) ? kObjectives[static_cast<size_t>(level)] : "";
}

void LevelSelectionScreen::describe(ClassBuilder<LevelSelectionScreen>& c) {
  c.field("Levels", &LevelSelectionScreen::Levels);
  c.field("LevelSelectors", &LevelSelectionScreen::LevelSelectors);
  c.field("Start_button", &LevelSelectionScreen::Start_button);
  c.field("Obj_text", &LevelSelectionScreen::Obj_text);
  c.field("BackMain", &LevelSelectionScreen::BackMain);
  c.field("GunSelectionPanel", &LevelSelectionScreen::GunSelectionPanel);
  c.field("GunsModels", &LevelSelectionScreen::GunsModels);
  c.field("LockedNote", &LevelSelectionScreen::LockedNote);
  c.field("FirstLevel", &LevelSelectionScreen::FirstLevel);
  c.operation("Start_", &LevelSelectionScreen::Start_);
  c.operation("SelectLevel", &LevelSelectionScreen::SelectLevel);
  c.operation("SelectLevelAnimal", &LevelSelectionScreen::SelectLevelAnimal);
  c.operation("Select_Env", &LevelSelectionScreen::Select_Env);
  c.operation("Start_Game", &LevelSelectionScreen::Start_Game);
  c.operation("Backtomain", &LevelSelectionScreen::Backtomain);
  c.operation("backtoLevel", &LevelSelectionScreen::backtoLevel);
}

void LevelSelectionScreen::on_switched_on() {
  set_shown(BackMain, true);
  Start_();
}

// Start_ does not touch the start button, so one left up from an earlier choice would still show
// at the next switch-on.
void LevelSelectionScreen::on_switched_off() {
  if (PushButton* b = Start_button.get()) b->object().set_shown(false);
}

// Also registered as an operation, so a scene can refresh the list without switching it on. The
// forest flag goes back to true each time, undoing an earlier Environmen_Sel(false).
void LevelSelectionScreen::Start_() {
  before_refresh();
  Statics::Forest = true;
  // The key counts levels of the whole environment, not this screen's buttons:
  // clamping it to fifteen buttons would close the missions a player opened.
  unlocked_ = clamp_level_list(progress_store(engine()), unlock_key(), kLevelsPerList);
  set_all_shown(Levels, true);
  for (size_t k = 0; k < Levels.size(); ++k) {
    Object* button = Levels[k].get();
    // An empty slot is skipped but still counts in k, so the buttons after it keep their level
    // numbers.
    if (!button) continue;
    // With FirstLevel 15 and unlocked_ 16, entries 0 and 1 (levels 15 and 16) are open and entry 2
    // (level 17) is locked.
    if (FirstLevel + static_cast<int32_t>(k) > unlocked_) {
      if (Object* lock = button->child(1)) lock->set_shown(true);
      continue;
    }
    set_all_shown(LevelSelectors, false);
    if (Object* lock = button->child(1)) lock->set_shown(false);
    if (Object* open = button->child(2)) open->set_shown(true);
    if (auto* b = button->get<PushButton>()) b->set_interactable(true);
  }
  if (TextLabel* note = LockedNote.get()) note->object().set_shown(false);
}

// The index is the level's number in its environment, not the button's place on the screen: with
// FirstLevel 15, level 17 marks entry 2. It is stored for a locked level too; the start button is
// the gate, as Start_Game makes no check of its own.
void LevelSelectionScreen::SelectLevel(int index) {
  GlobalScripts::CurrLevelIndex = index;
  set_all_shown(LevelSelectors, false);
  set_entry_shown(LevelSelectors, index - FirstLevel, true);
  if (index >= 0 && index <= 14)
    if (TextLabel* t = Obj_text.get()) t->set_text(std::string(level_objective(index)));
  // The same bound as in Start_: with unlocked_ at 3, level 3 is open and level 4 is not.
  const bool open = unlocked_ >= index;
  if (PushButton* b = Start_button.get()) b->object().set_shown(open);
  // Index 4 reads as level 5 to the player, and the level to win, index 3, reads as level 4, which
  // is why the plain index serves as the second number.
  if (TextLabel* note = LockedNote.get()) {
    // The button number is the level index plus one.
    if (!open)
      note->set_text("Level " + std::to_string(index + 1) + " is locked: win level " + std::to_string(index) +
                     " to open it");
    note->object().set_shown(!open);
  }
  play_click(engine());
}

// The reference leads to the concrete screen's own AnimalName, so each screen keeps its choice
// apart.
void LevelSelectionScreen::SelectLevelAnimal(std::string animalname) { animal_name() = std::move(animalname); }

void LevelSelectionScreen::Select_Env() {
  set_shown(GunSelectionPanel, true);
  set_shown(GunsModels, true);
  play_click(engine());
}

// Does nothing when no main menu is registered.
void LevelSelectionScreen::Start_Game() {
  if (MainMenuScript_MQ* m = MainMenuScript_MQ::instance.get()) m->OnOK();
}

void LevelSelectionScreen::Backtomain() { play_click(engine()); }

// LevelSelection_MQ and LevelSelection2_MQ.

void ScrollingLevelScreen::describe(ClassBuilder<ScrollingLevelScreen>& c) {
  c.inherit<LevelSelectionScreen>();
  c.field("firstscrollbar", &ScrollingLevelScreen::firstscrollbar);
  c.operation("Environmen_Sel", &ScrollingLevelScreen::Environmen_Sel);
  c.operation("LevelSelected", &ScrollingLevelScreen::LevelSelected);
}

void ScrollingLevelScreen::before_refresh() { set_shown(firstscrollbar, true); }

// The choice holds until the next Start_, which sets the flag to true again.
void ScrollingLevelScreen::Environmen_Sel(bool Forest) {
  play_click(engine());
  Statics::Forest = Forest;
}

void ScrollingLevelScreen::LevelSelected() { set_shown(GunSelectionPanel, true); }

// LevelSelection1_MQ.

void LevelSelection1_MQ::describe(ClassBuilder<LevelSelection1_MQ>& c) {
  c.inherit<LevelSelectionScreen>();
  c.field("borders", &LevelSelection1_MQ::borders);
  c.field("Mission1Levels", &LevelSelection1_MQ::Mission1Levels);
  c.field("Mission2Levels", &LevelSelection1_MQ::Mission2Levels);
  c.field("Mission3Levels", &LevelSelection1_MQ::Mission3Levels);
  c.field("Modescrollview", &LevelSelection1_MQ::Modescrollview);
  c.operation("Environmen_SelForest", &LevelSelection1_MQ::Environmen_SelForest);
  c.operation("Environmen_SelSnow", &LevelSelection1_MQ::Environmen_SelSnow);
  c.operation("Desert_Selection", &LevelSelection1_MQ::Desert_Selection);
  c.operation("MissionsSliderOff", &LevelSelection1_MQ::MissionsSliderOff);
  c.operation("OnBackButton", &LevelSelection1_MQ::OnBackButton);
  c.operation("LevelSelected", &LevelSelection1_MQ::LevelSelected);
}

void LevelSelection1_MQ::before_refresh() { set_all_shown(borders, false); }

// Callers pass exactly one true flag, along with the matching entry of borders.
void LevelSelection1_MQ::choose_environment(bool forest, bool snow, bool desert, int tab, const Ref<Object>& list) {
  // The flags are written before the chosen list is shown: a list that
  // refreshes when it is shown has the last word on the forest flag.
  Statics::Forest = forest;
  Statics::Snow = snow;
  Statics::Desert = desert;
  // All three lists go down first, so just the chosen one is left up, whichever was open before.
  MissionsSliderOff();
  set_all_shown(borders, false);
  set_entry_shown(borders, tab, true);
  set_shown(list, true);
}

void LevelSelection1_MQ::Environmen_SelForest() {
  play_click(engine());
  choose_environment(true, false, false, 0, Mission1Levels);
}

void LevelSelection1_MQ::Environmen_SelSnow() {
  play_click(engine());
  choose_environment(false, true, false, 1, Mission2Levels);
}

void LevelSelection1_MQ::Desert_Selection() { choose_environment(false, false, true, 2, Mission3Levels); }

void LevelSelection1_MQ::MissionsSliderOff() {
  set_shown(Mission1Levels, false);
  set_shown(Mission2Levels, false);
  set_shown(Mission3Levels, false);
}

void LevelSelection1_MQ::OnBackButton() {
  MissionsSliderOff();
  set_shown(Modescrollview, true);
}

}  // namespace hs
