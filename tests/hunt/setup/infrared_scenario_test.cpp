// The infrared view on the shipped hunt scene, through the real executable:
// level 13 shows the INFRARED button; once the objective popup's OK has
// been pressed, a press of it fills its bar and starts the
// view's clock, and 15 s of game time later the view ends and the button
// can be pressed again. Level 2 has no button.
#include <gtest/gtest.h>

#include "tests/app/game_process.h"

namespace hs::test {
namespace {

std::string script(int level) {
  return R"({"steps": [
    {"set_state": {"GlobalScripts.CurrLevelIndex": )" + std::to_string(level) + R"(, "Game_Controller_MQ.Snow": true}},
    {"load_scene": "Game_Play_MQ"},
    {"until_scene": "Game_Play_MQ", "timeout": 10},
    {"seconds": 1},
    {"dump": "before", "watch": ["Canvas/InfraredButton"]},
    {"click": "text:OK"},
    {"click": "text:INFRARED"},
    {"seconds": 1},
    {"dump": "on", "watch": ["Canvas/InfraredButton", "Canvas/InfraredButton/Bar/Fill"],
     "fields": [["LevelsController", "LevelsContoller_MQ", "infraTime"]]},
    {"seconds": 15},
    {"dump": "off", "watch": ["Canvas/InfraredButton", "Canvas/InfraredButton/Bar/Fill"],
     "fields": [["LevelsController", "LevelsContoller_MQ", "infraTime"]]}
  ]})";
}

TEST(InfraredScenario, TheButtonOfLevel13RunsTheViewForFifteenSeconds) {
  TempDir data;
  GameRun run = run_script(script(13), data.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  auto dumps = run.dumps();
  ASSERT_EQ(dumps.size(), 3u);
  EXPECT_TRUE(dumps[0]["watch"]["Canvas/InfraredButton"]["active"].get<bool>());
  EXPECT_EQ(dumps[0]["time_scale"], 1.0) << "the briefing has set the clock going";
  const auto& on = dumps[1];
  ASSERT_TRUE(on["store"].contains("Pressed")) << on.dump();
  EXPECT_EQ(on["store"]["Pressed"], 1);
  EXPECT_FALSE(on["watch"]["Canvas/InfraredButton"]["interactable"].get<bool>());
  EXPECT_GT(on["watch"]["Canvas/InfraredButton/Bar/Fill"]["fill"].get<double>(), 0.85);
  EXPECT_LT(on["fields"][0]["value"].get<double>(), 14.5);
  const auto& off = dumps[2];
  EXPECT_TRUE(off["watch"]["Canvas/InfraredButton"]["interactable"].get<bool>());
  EXPECT_LT(off["watch"]["Canvas/InfraredButton/Bar/Fill"]["fill"].get<double>(), 0.05);
  EXPECT_EQ(off["fields"][0]["value"], 15.0) << "the view ended and its clock was set back";
}

TEST(InfraredScenario, OtherLevelsShowNoInfraredButton) {
  TempDir data;
  GameRun run = run_script(script(2), data.path());
  EXPECT_EQ(run.exit_code, 3) << "there is no INFRARED to click";
  EXPECT_NE(run.err.find("INFRARED"), std::string::npos) << run.err;
  auto dumps = run.dumps();
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_FALSE(dumps[0]["watch"]["Canvas/InfraredButton"]["active"].get<bool>());
}

}  // namespace
}  // namespace hs::test
