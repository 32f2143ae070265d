/*
 * Drives a real engine in steps of one sixtieth of a second and checks how scenes and panels
 * change over time: the launch through the splash to the main menu, loading panels that hide
 * themselves after a delay, and components that switch other objects on and off. The launch and
 * gun panel tests open scenes from the shipped scene table, while the others build a few objects
 * in an empty scene.
 */
#include <gtest/gtest.h>

#include "app/game_boot.h"
#include "platform/core/engine.h"
#include "state/first_scene.h"
#include "state/loadingcustom.h"
#include "state/start_screen.h"
#include "state/timed_loading_panel.h"
#include "state/visibility_switches.h"

namespace hs {
namespace {

constexpr double kDt = 1.0 / 60.0;

class SceneFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shipped scenes carry widgets and 3D views as well as the flow.
    register_game_classes(engine.classes());
    // The count is static and so outlives each test's own engine. Without the reset, a launch that
    // follows another test would count as a repeat visit and go straight to the menu.
    StartScreen::visits = 0;
    ASSERT_EQ(engine.scene_table().load(std::filesystem::path(HS_SOURCE_DIR) / "content/scenes.json"), "");
  }
  // Runs frames until the named scene is active; returns the real time then.
  double run_until_scene(const std::string& name, double limit) {
    // The limit is a point on the engine's clock, not a duration, so a caller late in a test must
    // add it to the current time. Callers recognise the -1.0 of a timeout by testing for a value
    // above zero.
    while (engine.clock().real_time() < limit) {
      engine.run_frame(kDt);
      if (engine.active_scene().name() == name) return engine.clock().real_time();
    }
    return -1.0;
  }
  Engine engine{{std::filesystem::path(HS_SOURCE_DIR) / "content", 1}};
};

TEST_F(SceneFlow, LaunchReachesTheMainMenuThreeSecondsAfterTheSplashStarts) {
  ASSERT_EQ(engine.open_scene_now(0), "");
  const double splash = run_until_scene("Splash", 10);
  ASSERT_GT(splash, 0.0);
  EXPECT_EQ(engine.active_scene().build_index(), 2);
  const double menu = run_until_scene("MainMenu_MQ", 20);
  ASSERT_GT(menu, 0.0);
  EXPECT_EQ(engine.active_scene().build_index(), 1);
  EXPECT_NEAR(menu - splash, first_scene::kDelaySeconds, 3 * kDt);
}

TEST_F(SceneFlow, StartScreenEnteredAgainGoesStraightToTheMainMenu) {
  ASSERT_EQ(engine.open_scene_now(0), "");
  ASSERT_GT(run_until_scene("MainMenu_MQ", 20), 0.0);
  ASSERT_EQ(engine.open_scene_now(0), "");
  EXPECT_GT(run_until_scene("MainMenu_MQ", engine.clock().real_time() + 3 * kDt), 0.0);
}

TEST_F(SceneFlow, GunLoadingPanelShowsTheRifleDisplayAfterEightGameSeconds) {
  for (double scale : {1.0, 0.5}) {
    ASSERT_EQ(engine.open_scene_now("MainMenu_MQ"), "");
    engine.clock().set_time_scale(scale);
    Object* panel = engine.active_scene().find_path("Canvas/GunsLoading");
    Object* guns = engine.active_scene().find_path("Canvas/GunsDisplay");
    ASSERT_TRUE(panel && guns);
    panel->set_shown(true);
    const double shown_at = engine.clock().real_time();
    while (panel->shown() && engine.clock().real_time() < shown_at + 30) engine.run_frame(kDt);
    // The panel waits in game time but this measures real time, so the expected wait is 8 seconds
    // at scale 1.0 and 8 / 0.5 = 16 at scale 0.5, both inside the loop's 30-second cap.
    EXPECT_NEAR(engine.clock().real_time() - shown_at, TimedLoadingPanel::kDelaySeconds / scale, 2 * kDt) << scale;
    EXPECT_TRUE(guns->shown()) << "shown in the same step the panel hides";
  }
}

TEST_F(SceneFlow, TimedPanelStandsStillAtTimeScaleZeroAndRearmsEachTimeItIsShown) {
  engine.open_empty_scene();
  Object& panel = engine.create_object("Panel");
  panel.set_shown(false);
  panel.add<LoadingAdscript>();
  panel.set_shown(true);
  engine.clock().set_time_scale(0.0);
  // These 1200 frames are 20 real seconds, well past the delay, yet at scale zero none of them may
  // count towards it.
  for (int i = 0; i < 20 * 60; ++i) engine.run_frame(kDt);
  EXPECT_TRUE(panel.shown());
  engine.clock().set_time_scale(1.0);
  for (int i = 0; i < 8 * 60 + 2; ++i) engine.run_frame(kDt);
  EXPECT_FALSE(panel.shown());
  panel.set_shown(true);
  // The second showing must count from zero again: 420 frames are 7 seconds, so the panel still
  // stands, and the next 62 make 482, just past 8 seconds.
  for (int i = 0; i < 7 * 60; ++i) engine.run_frame(kDt);
  EXPECT_TRUE(panel.shown());
  for (int i = 0; i < 62; ++i) engine.run_frame(kDt);
  EXPECT_FALSE(panel.shown());
}

TEST_F(SceneFlow, VisibilitySwitchesFollowTheirPanel) {
  engine.open_empty_scene();
  Object& camera = engine.create_object("Camera1");
  Object& a = engine.create_object("LiveA");
  Object& b = engine.create_object("LiveB");
  a.set_shown(false);
  b.set_shown(false);
  Object& native = engine.create_object("Native");
  native.set_shown(false);

  Object& panel = engine.create_object("Panel");
  panel.set_shown(false);
  auto& live = panel.add<LiveScene_MQ>();
  live.live = {Ref<Object>(&a), Ref<Object>(&b)};
  live.Camera1 = Ref<Object>(&camera);
  panel.add<onDisable>().native = Ref<Object>(&native);

  // No frame runs between this call and the checks, so the switches must act within set_shown
  // itself.
  panel.set_shown(true);
  EXPECT_TRUE(a.shown() && b.shown() && native.shown());
  EXPECT_FALSE(camera.shown());
  panel.set_shown(false);
  EXPECT_FALSE(a.shown() || b.shown() || native.shown());
  EXPECT_TRUE(camera.shown());

  // An empty list still switches the camera.
  Object& bare = engine.create_object("Bare");
  bare.set_shown(false);
  bare.add<LiveScene_MQ>().Camera1 = Ref<Object>(&camera);
  bare.set_shown(true);
  EXPECT_FALSE(camera.shown());
}

TEST_F(SceneFlow, LoadItDestroysItsOwnObjectWhenBound) {
  engine.open_empty_scene();
  Object& o = engine.create_object("Loading");
  // The Ref turns false once its object is gone, so it can be tested after the frame, when the
  // plain reference no longer may be used.
  Ref<Object> r(&o);
  Component& c = o.add<loadingcustom>();
  EXPECT_TRUE(c.call("LoadIT"));
  engine.run_frame(kDt);
  EXPECT_FALSE(r);
}

}  // namespace
}  // namespace hs
