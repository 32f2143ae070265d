/*
 * Resets the process-wide statics and keeps saved progress keys in range. The unlock rule joins
 * the two: it reads the environment flags and CurrLevelIndex from the statics and writes its
 * result to the ProgressStore. The reset touches only statics, so saved progress survives it, and
 * the clamps touch only the store.
 */
#include "state/game_state.h"

#include "platform/store/progress_store.h"
#include "state/progress_keys.h"

namespace hs {

void reset_game_state() {
  // Empties every slot that registered itself on construction, so a new SingleInstance needs no
  // line here, while a new plain static does.
  SingleInstanceSlot::reset_all();
  GlobalScripts::CurrLevelIndex = 5;
  GlobalScripts::GameStarted = false;
  GlobalScripts::timeOver = false;
  GlobalScripts::ShowMainMenuAdd = false;
  GlobalScripts::mainmenu_checkbt = 0;
  GlobalScripts::gameState = GameState::GameReady;
  GlobalScripts::damage_player = 0.0f;
  GlobalScripts::HeadShot = false;
  GlobalScripts::DimndCount = 0;
  GlobalScripts::LevelNo = -1;
  GlobalScripts::currIndex = false;

  namespace st = statics;
  st::Game_Controller_MQ::Forest = st::Game_Controller_MQ::Desert = st::Game_Controller_MQ::Snow = false;
  st::Guns_Selection_MQ::g_no = 0;
  st::Guns_Selection_MQ::isnextClick = false;
  st::MainMenuScript_MQ::index = 0;
  st::MainMenuScript_MQ::adsalternative = false;
  st::SettingPanel_MQ::issound = st::SettingPanel_MQ::ismusic = false;
  st::DamageManager::KilledAnimal = 0;
  st::bulletRayHit::Bullet_hitted = st::bulletRayHit::lung_s = st::bulletRayHit::Heart_s = st::bulletRayHit::brain_s = false;
  st::follow::followChk = st::follow::rotationChk = false;
  st::Gun::camDetachChk = false;
  st::LevelSelection_MQ::AnimalName.clear();
  st::LevelSelection1_MQ::AnimalName.clear();
  st::LevelSelection2_MQ::AnimalName.clear();
  st::LevelsContoller_MQ::Played_once = st::LevelsContoller_MQ::isReached = false;
  st::GamePlay_UI_Handler_B::AnimalDected = false;
  st::RewardedVideo::isRewarded = false;
  st::RewardedVideo::RewardNo = 0;
}

namespace {
void advance_if_reached(ProgressStore& store, std::string_view key) {
  // With CurrLevelIndex 5, a stored 5 becomes 6; winning that level again finds 6 above 5 and
  // writes nothing, so replays do not unlock further levels.
  const int32_t v = store.read_int(key);
  if (v <= GlobalScripts::CurrLevelIndex) store.write_int(key, v + 1);
}
}  // namespace

// The flag tests are independent, not an else chain, so one win can move two keys: Forest clear
// with Desert set tries both kUnlocked1 and kUnlocked2.
void apply_unlock_rule(ProgressStore& store) {
  if (statics::Game_Controller_MQ::Forest) advance_if_reached(store, keys::kUnlocked);
  if (!statics::Game_Controller_MQ::Forest) advance_if_reached(store, keys::kUnlocked1);
  if (statics::Game_Controller_MQ::Desert) advance_if_reached(store, keys::kUnlocked2);
  store.write_int(keys::kPressed, 1);
}

int32_t clamp_level_list(ProgressStore& store, std::string_view key, int32_t list_length) {
  const int32_t v = store.read_int(key);
  // With a length of 30, a stored 30 becomes 29 and is saved, while 29 is returned without a
  // write. There is no lower bound here.
  if (v >= list_length) {
    store.write_int(key, list_length - 1);
    return list_length - 1;
  }
  return v;
}

int32_t clamp_mode_open(ProgressStore& store) {
  // An absent key reads 0, so a fresh game gets its first open mode here.
  if (store.read_int(keys::kModeOpen) <= 0) store.write_int(keys::kModeOpen, 1);
  if (store.read_int(keys::kModeOpen) >= 3) store.write_int(keys::kModeOpen, 3);
  // Read again because either line above may have replaced the value; it now lies between 1 and 3.
  const int32_t open = store.read_int(keys::kModeOpen);
  store.flush();
  return open;
}

}  // namespace hs
