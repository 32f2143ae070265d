// Game state that outlives a scene: the static holder GlobalScripts and the
// other process-wide statics of the game's classes, with their defaults.
//
// These start at their defaults when the process starts and keep their
// values across every scene change; only their writers change them. Statics
// of component classes live in `statics::<Class>` so the component (built
// with its own screen or system) can take them over by inheriting that
// holder. Single instances are SingleInstance slots (handles): they read
// empty once their component is gone, and the next scene's component
// overwrites them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "state/single_instance.h"

namespace hs {

class ProgressStore;

// Classes whose single instance other components reach.
class GamePlay_UI_Handler_B;
class Game_Controller_MQ;
class LevelsContoller_MQ;
class Level_Managerss_MQ;
class MainMenuScript_MQ;
class MissionController;
class ModeSelection_MQ;
class Gun;
class bulletDetector;
class bulletRayHit1;
class TimerF;
class TutorialHandler;
class ObjectiveHandler;

enum class GameState : int32_t { GameReady = 0, GamePlaying = 1 };

// The static holder: never instantiated.
class GlobalScripts {
 public:
  GlobalScripts() = delete;
  static inline int32_t CurrLevelIndex = 5;
  static inline bool GameStarted = false;
  static inline bool timeOver = false;
  // Declared and kept at their defaults.
  static inline bool ShowMainMenuAdd = false;
  static inline int32_t mainmenu_checkbt = 0;
  static inline GameState gameState = GameState::GameReady;
  static inline float damage_player = 0.0f;
  static inline bool HeadShot = false;
  static inline int32_t DimndCount = 0;
  static inline int32_t LevelNo = -1;
  static inline bool currIndex = false;
};

namespace statics {

struct Game_Controller_MQ {
  static inline bool Forest = false;
  static inline bool Desert = false;
  static inline bool Snow = false;
  static inline SingleInstance<hs::Game_Controller_MQ> instance;
};
struct Guns_Selection_MQ {
  static inline int32_t g_no = 0;
  static inline bool isnextClick = false;
};
struct MainMenuScript_MQ {
  static inline int32_t index = 0;
  static inline bool adsalternative = false;
  static inline SingleInstance<hs::MainMenuScript_MQ> instance;
};
struct SettingPanel_MQ {
  static inline bool issound = false;
  static inline bool ismusic = false;
};
struct DamageManager {
  static inline int32_t KilledAnimal = 0;
};
struct bulletRayHit {
  static inline bool Bullet_hitted = false;
  static inline bool lung_s = false;
  static inline bool Heart_s = false;
  static inline bool brain_s = false;
};
struct follow {
  static inline bool followChk = false;
  static inline bool rotationChk = false;
};
struct Gun {
  static inline bool camDetachChk = false;
  static inline SingleInstance<hs::Gun> instance;
};
struct LevelSelection_MQ {
  static inline std::string AnimalName;
};
struct LevelSelection1_MQ {
  static inline std::string AnimalName;
};
struct LevelSelection2_MQ {
  static inline std::string AnimalName;
};
struct LevelsContoller_MQ {
  static inline bool Played_once = false;
  static inline bool isReached = false;
  static inline SingleInstance<hs::LevelsContoller_MQ> instance;
};
struct GamePlay_UI_Handler_B {
  static inline bool AnimalDected = false;
  static inline SingleInstance<hs::GamePlay_UI_Handler_B> instance;
};
struct RewardedVideo {
  static inline bool isRewarded = false;
  static inline int32_t RewardNo = 0;
};
struct Level_Managerss_MQ {
  static inline SingleInstance<hs::Level_Managerss_MQ> instance;
};
struct MissionController {
  static inline SingleInstance<hs::MissionController> instance;
};
struct ModeSelection_MQ {
  static inline SingleInstance<hs::ModeSelection_MQ> inst;
};
struct bulletDetector {
  static inline SingleInstance<hs::bulletDetector> instance;
};
struct bulletRayHit1 {
  static inline SingleInstance<hs::bulletRayHit1> instance;
};
struct TimerF {
  static inline SingleInstance<hs::TimerF> timemanager;
};
struct TutorialHandler {
  static inline SingleInstance<hs::TutorialHandler> instsnce;
};
struct ObjectiveHandler {
  static inline SingleInstance<hs::ObjectiveHandler> instance;
};

}  // namespace statics

// The game's statics of plain types in one table: where each lives, its
// value in a fresh process, and its name in the automation dump's "state"
// (empty for those the dump does not show; the dump shows the named ones in
// this order). The reset and the dump both read it.
struct StateRow {
  std::string_view dump_name;
  bool* flag = nullptr;      // one of these three
  int32_t* number = nullptr;
  float* amount = nullptr;
  double fresh = 0.0;        // a flag's fresh value is 0 or 1
};
const std::vector<StateRow>& state_table();

// Every static back to its default, as in a fresh process. The game never
// calls it; tests do, so that each starts as a fresh launch would.
void reset_game_state();

// Levels per level list.
inline constexpr int kLevelsPerList = 30;
// Levels from this index on are missions: a mixed group from a layout of its
// own, each kill the group asks for, and no story.
inline constexpr int kFirstMissionLevel = 15;
inline constexpr bool is_mission_level(int level) { return level >= kFirstMissionLevel; }

// The unlock rule, run when a level is won: each environment flag tests and
// advances its own list's key (forest "Unlocked"; not forest "Unlocked1";
// desert "Unlocked2") only while it is at most the current level index, then
// "Pressed" is set. One win raises a key by at most 1.
void apply_unlock_rule(ProgressStore& store);

// Clamp of a level list's key when the list opens: a value at or beyond
// the list's length is written back as length - 1. Returns the value the
// list then uses (levels up to it are open).
int32_t clamp_level_list(ProgressStore& store, std::string_view key, int32_t list_length);

// Clamp of "ModeOpen" when the mode selection opens: at most 0 becomes 1,
// 3 or more becomes 3; the store is flushed. Returns the open mode count.
int32_t clamp_mode_open(ProgressStore& store);

}  // namespace hs
