/*
 * Keeps one table of pointers to the plain statics with their fresh values, and resets the game by
 * writing those values back through the pointers. The remaining functions work on level progress
 * in the ProgressStore: a win raises the keys chosen by the environment flags, and the clamps pull
 * a stored key back into range and save the correction. The unlock rule reads the
 * Game_Controller_MQ flags and CurrLevelIndex, so it has to run before a reset or before either
 * changes.
 */
#include "state/game_state.h"

#include "platform/store/progress_store.h"
#include "state/progress_keys.h"

namespace hs {

const std::vector<StateRow>& state_table() {
  namespace st = statics;
  using G = GlobalScripts;
  auto flag = [](std::string_view name, bool* v, bool fresh) { return StateRow{name, v, nullptr, nullptr, fresh ? 1.0 : 0.0}; };
  auto number = [](std::string_view name, int32_t* v, int32_t fresh) { return StateRow{name, nullptr, v, nullptr, double(fresh)}; };
  // Built on the first call and shared afterwards. The rows point at the live statics, so a reader
  // gets their current values.
  static const std::vector<StateRow> rows = {
      // Shown in the dump, in its order.
      number("GlobalScripts.CurrLevelIndex", &G::CurrLevelIndex, 5),
      flag("GlobalScripts.GameStarted", &G::GameStarted, false),
      flag("GlobalScripts.timeOver", &G::timeOver, false),
      flag("Game_Controller_MQ.Forest", &st::Game_Controller_MQ::Forest, false),
      flag("Game_Controller_MQ.Desert", &st::Game_Controller_MQ::Desert, false),
      flag("Game_Controller_MQ.Snow", &st::Game_Controller_MQ::Snow, false),
      number("Guns_Selection_MQ.g_no", &st::Guns_Selection_MQ::g_no, 0),
      number("DamageManager.KilledAnimal", &st::DamageManager::KilledAnimal, 0),
      flag("bulletRayHit.brain_s", &st::bulletRayHit::brain_s, false),
      flag("bulletRayHit.Heart_s", &st::bulletRayHit::Heart_s, false),
      flag("bulletRayHit.lung_s", &st::bulletRayHit::lung_s, false),
      flag("bulletRayHit.Bullet_hitted", &st::bulletRayHit::Bullet_hitted, false),
      flag("follow.followChk", &st::follow::followChk, false),
      flag("Gun.camDetachChk", &st::Gun::camDetachChk, false),
      flag("SettingPanel_MQ.issound", &st::SettingPanel_MQ::issound, false),
      flag("SettingPanel_MQ.ismusic", &st::SettingPanel_MQ::ismusic, false),
      // Kept at their fresh values between scenes, not shown.
      flag("", &G::ShowMainMenuAdd, false),
      number("", &G::mainmenu_checkbt, 0),
      StateRow{"", nullptr, nullptr, &G::damage_player, 0.0},
      flag("", &G::HeadShot, false),
      number("", &G::DimndCount, 0),
      number("", &G::LevelNo, -1),
      flag("", &G::currIndex, false),
      flag("", &st::Guns_Selection_MQ::isnextClick, false),
      number("", &st::MainMenuScript_MQ::index, 0),
      flag("", &st::MainMenuScript_MQ::adsalternative, false),
      flag("", &st::follow::rotationChk, false),
      flag("", &st::LevelsContoller_MQ::Played_once, false),
      flag("", &st::LevelsContoller_MQ::isReached, false),
      flag("", &st::GamePlay_UI_Handler_B::AnimalDected, false),
      flag("", &st::RewardedVideo::isRewarded, false),
      number("", &st::RewardedVideo::RewardNo, 0),
  };
  return rows;
}

void reset_game_state() {
  // Empties the handles only; the components they named are not destroyed.
  SingleInstanceSlot::reset_all();
  for (const StateRow& r : state_table()) {
    // Each row has one pointer set, and that pointer decides the type `fresh` is converted to.
    if (r.flag) *r.flag = r.fresh != 0.0;
    if (r.number) *r.number = int32_t(r.fresh);
    if (r.amount) *r.amount = float(r.fresh);
  }
  // StateRow has no pointer for an enum or a string, so statics of those types are reset by hand
  // here.
  GlobalScripts::gameState = GameState::GameReady;
  statics::LevelSelection_MQ::AnimalName.clear();
  statics::LevelSelection1_MQ::AnimalName.clear();
  statics::LevelSelection2_MQ::AnimalName.clear();
}

namespace {
// With CurrLevelIndex 5, a stored 5 becomes 6 and a stored 2 becomes 3. A stored 6 stays, so
// winning level 5 again opens nothing more.
void advance_if_reached(ProgressStore& store, std::string_view key) {
  const int32_t v = store.read_int(key);
  if (v <= GlobalScripts::CurrLevelIndex) store.write_int(key, v + 1);
}
}  // namespace

void apply_unlock_rule(ProgressStore& store) {
  // The three tests are independent: with Forest clear and Desert set, both the second and the
  // third run.
  if (statics::Game_Controller_MQ::Forest) advance_if_reached(store, keys::kUnlocked);
  if (!statics::Game_Controller_MQ::Forest) advance_if_reached(store, keys::kUnlocked1);
  if (statics::Game_Controller_MQ::Desert) advance_if_reached(store, keys::kUnlocked2);
  store.write_int(keys::kPressed, 1);
}

int32_t clamp_level_list(ProgressStore& store, std::string_view key, int32_t list_length) {
  const int32_t v = store.read_int(key);
  // For a list of 30, a stored 30 or 42 becomes 29, the last index; 29 and anything lower,
  // negatives included, is returned unchanged.
  if (v >= list_length) {
    store.write_int(key, list_length - 1);
    return list_length - 1;
  }
  return v;
}

int32_t clamp_mode_open(ProgressStore& store) {
  if (store.read_int(keys::kModeOpen) <= 0) store.write_int(keys::kModeOpen, 1);
  if (store.read_int(keys::kModeOpen) >= 3) store.write_int(keys::kModeOpen, 3);
  // Read again because either line above may have written; an absent key reads 0 and comes back as
  // 1.
  const int32_t open = store.read_int(keys::kModeOpen);
  store.flush();
  return open;
}

}  // namespace hs
