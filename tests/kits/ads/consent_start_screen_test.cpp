/*
 * Runs the start screen through real scene changes, from a small content directory and a progress
 * store made for each test. A test opens scene 0, steps frames, and checks which objects are
 * shown, which scene is active and what consent was stored. The static visit count stands for the
 * life of a process: setting it to 0 plays a new launch, leaving it plays a return within the same
 * one.
 */
#include <gtest/gtest.h>

#include "kits/ads/consent_start_screen.h"
#include "platform/core/engine.h"
#include "platform/store/progress_store.h"
#include "tests/platform/core/content_dir.h"

namespace hs {
namespace {

constexpr double kConsentDt = 1.0 / 60.0;

class StartScreen_ : public ::testing::Test {
 protected:
  void SetUp() override {
    store = ProgressStore::open(dir.root() / "progress.db");
    // use_store is read each time the store is asked for, so a test can take the store away after
    // this setup. The function captures the fixture, so TearDown clears it.
    register_ads_classes(engine.classes(), [this](Engine&) { return use_store ? store.get() : nullptr; });
    ConsentStartScreen::visits = 0;
    // Menu and Splash share one empty file; the tests tell them apart by scene name.
    dir.write("scenes.json", R"({"scenes": [
        {"index": 0, "name": "Start", "file": "start.json"},
        {"index": 1, "name": "Menu", "file": "empty.json"},
        {"index": 2, "name": "Splash", "file": "empty.json"}]})");
    dir.write("empty.json", R"({"objects": []})");
    // Company starts hidden and the other two shown, the reverse of the first picture, so the
    // screen has to set all three itself. At 1 s an image, Game follows at 1 s and the question at
    // 2 s.
    dir.write("start.json", R"({"objects": [
        {"name": "Screen", "components": [{"type": "StartScreen", "company_image": "Company",
          "game_image": "Game", "consent_panel": "Consent", "image_seconds": 1.0}]},
        {"name": "Company", "shown": false}, {"name": "Game"}, {"name": "Consent"}]})");
    ASSERT_EQ(engine.scene_table().load(dir.root() / "scenes.json"), "");
  }
  void TearDown() override { ConsentStartScreen::set_store_access({}); }
  bool shown(const char* name) {
    Object* o = engine.active_scene().find_path(name);
    // Also false when the active scene has no such object.
    return o && o->shown_self();
  }
  void run(double seconds) {
    // The added half rounds to the nearest frame, so 2 * kConsentDt cannot be cut down to one.
    for (int i = 0; i < static_cast<int>(seconds / kConsentDt + 0.5); ++i) engine.run_frame(kConsentDt);
  }
  // Looked up on each call, because opening the scene again makes a new screen. Call it only while
  // Start is active.
  ConsentStartScreen& screen() { return *engine.active_scene().find_path("Screen")->get<ConsentStartScreen>(); }

  test::ContentDir dir;
  std::unique_ptr<ProgressStore> store;
  bool use_store = true;
  // Built from dir's root, so dir has to be declared before it.
  Engine engine{{dir.root(), 1}};
};

TEST_F(StartScreen_, ImagesThenConsentAskedOnceThenTheSplash) {
  ASSERT_EQ(engine.open_scene_now(0), "");
  run(0.5);
  EXPECT_TRUE(shown("Company"));
  EXPECT_FALSE(shown("Game"));
  EXPECT_FALSE(shown("Consent"));
  run(1.0);
  EXPECT_FALSE(shown("Company"));
  EXPECT_TRUE(shown("Game"));
  run(1.0);
  EXPECT_TRUE(shown("Consent"));
  run(30.0);
  EXPECT_EQ(engine.active_scene().name(), "Start") << "the question waits for its answer";
  EXPECT_EQ(store->read_int(ConsentStartScreen::kConsentKey), 0);

  screen().Agree();
  run(2 * kConsentDt);
  EXPECT_EQ(engine.active_scene().name(), "Splash");
  EXPECT_EQ(store->read_int(ConsentStartScreen::kConsentKey), 1);

  // The next launch (a new process) goes by without asking.
  ConsentStartScreen::visits = 0;
  ASSERT_EQ(engine.open_scene_now(0), "");
  // The images take 2 s; with consent stored, the few frames after them are enough to reach the
  // splash.
  run(2.0 + 4 * kConsentDt);
  EXPECT_EQ(engine.active_scene().name(), "Splash");
}

TEST_F(StartScreen_, AnUnansweredQuestionGoesOnAfterItsTimeAndIsAskedAgainNextLaunch) {
  ASSERT_EQ(engine.open_scene_now(0), "");
  screen().consent_seconds = 10.0f;
  // The 10 s count from the question's appearance at 2 s: at 11.5 s it still waits, at 12.5 s it
  // has gone on.
  run(2.0 + 9.5);
  EXPECT_TRUE(shown("Consent"));
  EXPECT_EQ(engine.active_scene().name(), "Start");
  run(1.0);
  EXPECT_EQ(engine.active_scene().name(), "Splash") << "no answer strands nobody";
  EXPECT_EQ(store->read_int(ConsentStartScreen::kConsentKey), 0) << "nothing was agreed";

  ConsentStartScreen::visits = 0;
  ASSERT_EQ(engine.open_scene_now(0), "");
  run(2.0 + 4 * kConsentDt);
  EXPECT_TRUE(shown("Consent")) << "asked again, since it was never answered";
  screen().Agree();
  run(12.0);
  EXPECT_EQ(engine.active_scene().name(), "Splash");
  EXPECT_EQ(store->read_int(ConsentStartScreen::kConsentKey), 1);
}

TEST_F(StartScreen_, EnteredAgainInTheSameProcessItGoesStraightToTheMainMenu) {
  store->write_int(ConsentStartScreen::kConsentKey, 1);
  ASSERT_EQ(engine.open_scene_now(0), "");
  run(2.0 + 4 * kConsentDt);
  ASSERT_EQ(engine.active_scene().name(), "Splash");
  // The visit count is not reset here, so this is a second entry: two frames reach the menu, with
  // no time for the images.
  ASSERT_EQ(engine.open_scene_now(0), "");
  run(2 * kConsentDt);
  EXPECT_EQ(engine.active_scene().name(), "Menu");
}

TEST_F(StartScreen_, WithoutAStoreTheConsentIsAskedAndTheGameStillGoesOn) {
  use_store = false;
  ASSERT_EQ(engine.open_scene_now(0), "");
  run(2.0 + 4 * kConsentDt);
  ASSERT_TRUE(shown("Consent"));
  screen().Agree();
  run(2 * kConsentDt);
  EXPECT_EQ(engine.active_scene().name(), "Splash");
}

}  // namespace
}  // namespace hs
