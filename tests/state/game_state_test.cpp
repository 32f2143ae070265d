/*
 * Checks the game's process-wide statics and the progress rules that read and write the on-disk
 * store. The fixture resets the statics and opens a store; a test then sets statics and stored
 * keys by hand, runs one rule and reads the results back. Because the statics outlive a single
 * test, they are reset on both sides of each fixture test so that one case cannot colour the next.
 * The last two tests need no store: they hold a single-instance holder and the table of statics
 * against the same reset.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/store/progress_store.h"
#include "state/game_state.h"
#include "state/progress_keys.h"
#include "tests/platform/core/content_dir.h"

namespace hs {
namespace {

using gc = statics::Game_Controller_MQ;

class GameState_ : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_game_state();
    store = ProgressStore::open(dir.root() / "progress.db");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to
    // dereference a null store.
    ASSERT_TRUE(store);
  }
  void TearDown() override { reset_game_state(); }
  test::ContentDir dir;
  // Declared after dir and so destroyed before it: the store closes first.
  std::unique_ptr<ProgressStore> store;
};

TEST_F(GameState_, DefaultsAreThoseOfAFreshProcess) {
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 5);
  EXPECT_FALSE(GlobalScripts::GameStarted);
  EXPECT_FALSE(GlobalScripts::timeOver);
  EXPECT_EQ(GlobalScripts::LevelNo, -1);
  EXPECT_EQ(GlobalScripts::gameState, GameState::GameReady);
  EXPECT_FALSE(gc::Forest || gc::Desert || gc::Snow);
  EXPECT_EQ(statics::Guns_Selection_MQ::g_no, 0);
  EXPECT_EQ(statics::DamageManager::KilledAnimal, 0);
  EXPECT_FALSE(statics::Gun::instance);
  // First run: every key reads 0.
  for (auto key : {keys::kCoins, keys::kUnlocked, keys::kUnlocked1, keys::kUnlocked2, keys::kTutorial})
    EXPECT_EQ(store->read_int(key), 0) << key;
  EXPECT_EQ(keys::gun(6), "Gun6");
}

// One row of the rule's table: flags and level go into the statics, the first three numbers into
// the store, and the last three are expected back. Snow has no field; the fixture's reset leaves
// it false.
struct UnlockCase {
  const char* name;
  bool forest, desert;
  int level;
  int unlocked, unlocked1, unlocked2;           // before
  int want_unlocked, want_unlocked1, want_unlocked2;  // after
};

// A failing case names itself and its numbers, not its bytes.
void PrintTo(const UnlockCase& c, std::ostream* os) {
  *os << c.name << " (forest " << c.forest << ", desert " << c.desert << ", level " << c.level << ", Unlocked "
      << c.unlocked << "/" << c.unlocked1 << "/" << c.unlocked2 << " -> " << c.want_unlocked << "/" << c.want_unlocked1
      << "/" << c.want_unlocked2 << ")";
}

class UnlockRule : public GameState_, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockRule, AdvancesEachFlaggedListOnlyWhenReached) {
  const UnlockCase c = GetParam();
  gc::Forest = c.forest;
  gc::Desert = c.desert;
  GlobalScripts::CurrLevelIndex = c.level;
  store->write_int(keys::kUnlocked, c.unlocked);
  store->write_int(keys::kUnlocked1, c.unlocked1);
  store->write_int(keys::kUnlocked2, c.unlocked2);
  apply_unlock_rule(*store);
  EXPECT_EQ(store->read_int(keys::kUnlocked), c.want_unlocked);
  EXPECT_EQ(store->read_int(keys::kUnlocked1), c.want_unlocked1);
  EXPECT_EQ(store->read_int(keys::kUnlocked2), c.want_unlocked2);
  // Expected in every row, including those where no list advances, such as ForestLevel3At4.
  EXPECT_EQ(store->read_int(keys::kPressed), 1);
}

// A list that the flags select moves up by one if its value is not above the level played. At
// desert level 2, Unlocked2 goes 1 to 2 or 2 to 3, one step either way, while an Unlocked1 of 5
// stays. The last row leaves 30, one past the last index of a 30-entry list, which the clamp below
// brings back to 29.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnlockRule,
    ::testing::Values(UnlockCase{"ForestLevel3At3", true, false, 3, 3, 0, 0, 4, 0, 0},
                      UnlockCase{"ForestLevel3At4", true, false, 3, 4, 0, 0, 4, 0, 0},
                      UnlockCase{"ForestLevel1At4", true, false, 1, 4, 0, 0, 4, 0, 0},
                      UnlockCase{"DesertRaisesBothOtherLists", false, true, 2, 0, 2, 1, 0, 3, 2},
                      UnlockCase{"DesertEachOnlyIfReached", false, true, 2, 0, 5, 2, 0, 5, 3},
                      UnlockCase{"NoFlagRaisesOnlyUnlocked1", false, false, 0, 0, 0, 0, 0, 1, 0},
                      UnlockCase{"LastLevelReachesListLength", true, false, 29, 29, 0, 0, 30, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// With length 30, both 40 and 30 become 29, the last valid index; 30 is the first value out of
// range. An index already in range, 12, is returned and stored unchanged.
TEST_F(GameState_, LevelListClampWritesLengthMinusOneBack) {
  store->write_int(keys::kUnlocked, 40);
  EXPECT_EQ(clamp_level_list(*store, keys::kUnlocked, 30), 29);
  EXPECT_EQ(store->read_int(keys::kUnlocked), 29);
  store->write_int(keys::kUnlocked1, 30);
  EXPECT_EQ(clamp_level_list(*store, keys::kUnlocked1, 30), 29);
  store->write_int(keys::kUnlocked2, 12);
  EXPECT_EQ(clamp_level_list(*store, keys::kUnlocked2, 30), 12);
  EXPECT_EQ(store->read_int(keys::kUnlocked2), 12);
}

TEST_F(GameState_, ModeOpenClampsToOneThroughThreeAndSurvivesReopening) {
  struct {
    int stored;  // < -100: absent
    int want;
  } cases[] = {{-1000, 1}, {7, 3}, {-2, 1}, {0, 1}, {2, 2}, {3, 3}};
  for (auto c : cases) {
    // Each case gets a database of its own, named after its number, so the absent case finds no
    // key left by another.
    auto fresh = ProgressStore::open(dir.root() / ("mode" + std::to_string(c.stored) + ".db"));
    if (c.stored > -100) fresh->write_int(keys::kModeOpen, c.stored);
    EXPECT_EQ(clamp_mode_open(*fresh), c.want) << c.stored;
    EXPECT_EQ(fresh->read_int(keys::kModeOpen), c.want);
  }
  store->write_int(keys::kModeOpen, 9);
  clamp_mode_open(*store);
  // Closes the store before the file is opened again, so the 3 read next comes from disk and not
  // from the live object.
  store.reset();
  EXPECT_EQ(ProgressStore::open(dir.root() / "progress.db")->read_int(keys::kModeOpen), 3);
}

class Lookout : public Component {};

TEST(single_instance, ReadsItsComponentUntilItIsGoneAndEmptiesWithTheStatics) {
  // Static, so it still exists when a later test in this process runs the reset.
  static SingleInstance<Lookout> the;
  Engine engine;
  engine.open_empty_scene();
  Object& a = engine.create_object("A");
  Lookout& first = a.add<Lookout>();
  the.set(&first);
  EXPECT_EQ(the.get(), &first);
  reset_game_state();
  EXPECT_FALSE(the) << "reset with every other static";
  the.set(&first);
  engine.destroy(a);
  // No frame runs between the destroy and this check: the holder must read empty at once.
  EXPECT_FALSE(the);
  EXPECT_EQ(the.get(), nullptr);
  // The next scene's component takes over.
  Lookout& second = engine.create_object("B").add<Lookout>();
  the.set(&second);
  EXPECT_EQ(the.ref(), Ref<Lookout>(&second));
}

// The one table of the statics: the reset puts every one back to the value
// the table gives, and the names it gives the dump are the dump's own.
TEST(state_table, ResetPutsEveryStaticBackToItsFreshValueAndNamesTheDumpsKeys) {
  // Moves each static off its fresh value first, for example a number of 5 to 12, or a flag to its
  // opposite. Otherwise a reset that did nothing would pass.
  for (const StateRow& r : state_table()) {
    if (r.flag) *r.flag = r.fresh == 0.0;
    if (r.number) *r.number = int32_t(r.fresh) + 7;
    if (r.amount) *r.amount = float(r.fresh) + 0.5f;
  }
  reset_game_state();
  std::vector<std::string_view> dumped;
  for (const StateRow& r : state_table()) {
    SCOPED_TRACE(std::string(r.dump_name));
    // A row points at exactly one static, of one of the three kinds.
    EXPECT_EQ(int(r.flag != nullptr) + int(r.number != nullptr) + int(r.amount != nullptr), 1);
    if (r.flag) {
      EXPECT_EQ(*r.flag, r.fresh != 0.0);
    }
    if (r.number) {
      EXPECT_EQ(*r.number, int32_t(r.fresh));
    }
    if (r.amount) {
      EXPECT_EQ(*r.amount, float(r.fresh));
    }
    if (!r.dump_name.empty()) dumped.push_back(r.dump_name);
  }
  // Compared with a literal, so a wrong fresh value in the table is caught too.
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 5) << "a fresh game starts its hunts at level 5";
  const std::vector<std::string_view> contract = {
      "GlobalScripts.CurrLevelIndex", "GlobalScripts.GameStarted", "GlobalScripts.timeOver",
      "Game_Controller_MQ.Forest",    "Game_Controller_MQ.Desert", "Game_Controller_MQ.Snow",
      "Guns_Selection_MQ.g_no",       "DamageManager.KilledAnimal", "bulletRayHit.brain_s",
      "bulletRayHit.Heart_s",         "bulletRayHit.lung_s",        "bulletRayHit.Bullet_hitted",
      "follow.followChk",             "Gun.camDetachChk",           "SettingPanel_MQ.issound",
      "SettingPanel_MQ.ismusic"};
  EXPECT_EQ(dumped, contract) << "the automation contract's keys, in its order";
}

}  // namespace
}  // namespace hs
