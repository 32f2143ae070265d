// The hunt scene through the real executable, headless: on level 0 (one
// kill), with the objective popup closed, aiming at the target's heart and
// firing pays the heart's 150 coins, and the rifle's
// magazine reads 29 once the bolt has run.
#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "tests/app/game_process.h"
#include "tests/support/temp_dir.h"

namespace hs::test {
namespace {

TEST(HuntScene, AHeartShotAtTheTargetPaysItsCoinsAndTheBoltFeedsTheChamber) {
  TempDir data;
  // Level 0 hunts stags, one kill; the first one is made to stand.
  const std::string rifle = "Player/FPSCamera/Weapons/Rifle0";
  const std::string script = R"({"steps": [
    {"set_state": {"GlobalScripts.CurrLevelIndex": 0}},
    {"load_scene": "Game_Play_MQ"},
    {"until_scene": "Game_Play_MQ", "timeout": 10},
    {"click": "text:OK"},
    {"mouse": "left"},
    {"seconds": 1.5},
    {"call": "Stag", "component": "NavAgent", "method": "stop"},
    {"aim_at": "tag:Heart"},
    {"seconds": 0.3},
    {"aim_at": "tag:Heart"},
    {"frames": 1},
    {"dump": "aimed", "watch": ["Canvas/SimpleAim", "Canvas/Zone", "tag:Heart"], "fields": [[")" + rifle + R"(", "Gun", "Clip"]]},
    {"mouse": "left"},
    {"seconds": 0.1},
    {"dump": "fired", "watch": ["Player/FPSCamera/FollowCam", "Canvas/Zone"]},
    {"until_state": {"DamageManager.KilledAnimal": 1}, "timeout": 60},
    {"seconds": 2},
    {"dump": "framed", "watch": ["type:SmoothFollow", "type:KitBullet"]},
    {"seconds": 10},
    {"dump": "after", "watch": ["Canvas/SimpleAim", "text:NEXT"],
     "fields": [[")" + rifle + R"(", "Gun", "Clip"], [")" + rifle + R"(", "Gun", "AmmoIn"]]}
  ]})";
  GameRun run = run_script(script, data.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  auto dumps = run.dumps();
  ASSERT_EQ(dumps.size(), 4u);
  const auto& aimed = dumps[0];
  EXPECT_EQ(aimed["watch"]["Canvas/SimpleAim"]["color"], nlohmann::ordered_json::parse("[0.0, 1.0, 0.0, 1.0]"));
  EXPECT_EQ(aimed["watch"]["Canvas/Zone"]["text"], "HEART");
  EXPECT_EQ(aimed["fields"][0]["value"], 30);
  EXPECT_FALSE(aimed["store"].contains("Coins"));
  EXPECT_LT(dumps[1]["time_scale"].get<double>(), 0.05) << "the last kill's shot rides in bullet time";
  EXPECT_FALSE(dumps[1]["watch"]["Canvas/Zone"]["active"].get<bool>()) << "the scope's words hide with its view";
  // The bullet flies on through the stag; the camera stays and frames the impact.
  auto at = [](const nlohmann::ordered_json& w) {
    return glm::vec3(w["position"][0].get<float>(), w["position"][1].get<float>(), w["position"][2].get<float>());
  };
  const auto& framed = dumps[2]["watch"];
  const glm::vec3 heart = at(dumps[0]["watch"]["tag:Heart"]);
  EXPECT_GT(glm::length(at(framed["type:KitBullet"]) - heart), 10.0f);
  EXPECT_LT(glm::length(at(framed["type:SmoothFollow"]) - heart), 4.0f);
  EXPECT_GT(glm::length(at(framed["type:SmoothFollow"]) - heart), 1.0f);
  const auto& after = dumps[3];
  EXPECT_EQ(after["store"]["Coins"], 150 + 200) << "the heart kills the stag of level 0";
  EXPECT_EQ(after["fields"][0]["value"], 29);
  EXPECT_EQ(after["fields"][1]["value"], 1);
  EXPECT_EQ(after["time_scale"], 0.001) << "the one kill of level 0 completes it";
  EXPECT_TRUE(after["watch"]["text:NEXT"]["active"].get<bool>()) << "the success panel offers the next level";
}

TEST(HuntScene, TheRigHoldsTheSixArmoryRiflesAndQTakesUpTheNextOwnedOneInTheSamePlace) {
  TempDir data;
  const std::string weapons = "Player/FPSCamera/Weapons";
  auto rifle = [&](int i) { return weapons + "/Rifle" + std::to_string(i); };
  // Rifle 2 bought, 1 not: Q passes over 1, then wraps past the rest to 0.
  const std::string script = R"({"steps": [
    {"set_store": {"Gun2": 1}},
    {"load_scene": "Game_Play_MQ"},
    {"until_scene": "Game_Play_MQ", "timeout": 10},
    {"click": "text:OK"},
    {"seconds": 2},
    {"dump": "first", "watch": [")" + rifle(0) + R"("]},
    {"key": "Q"},
    {"seconds": 2},
    {"dump": "next", "watch": [")" + rifle(0) + R"(", ")" + rifle(1) + R"(", ")" + rifle(2) + R"("],
     "fields": [[")" + rifle(2) + R"(", "Gun", "Active"], [")" + rifle(0) + R"(", "Gun", "Active"]]},
    {"key": "Q"},
    {"seconds": 1},
    {"dump": "round", "watch": [")" + rifle(0) + R"(", ")" + rifle(2) + R"("]}
  ]})";
  GameRun run = run_script(script, data.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  auto dumps = run.dumps();
  ASSERT_EQ(dumps.size(), 3u);
  const auto& next = dumps[1];
  EXPECT_FALSE(next["watch"][rifle(0)]["active"].get<bool>());
  EXPECT_FALSE(next["watch"][rifle(1)]["active"].get<bool>()) << "a rifle not bought is passed over";
  EXPECT_TRUE(next["watch"][rifle(2)]["active"].get<bool>());
  EXPECT_EQ(next["fields"][0]["value"], true);
  EXPECT_EQ(next["fields"][1]["value"], false);
  // The rifle taken up rises to where the first one was held, not below it.
  const auto was = dumps[0]["watch"][rifle(0)]["position"];
  const auto now = next["watch"][rifle(2)]["position"];
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(now[i].get<double>(), was[i].get<double>(), 0.05) << i;
  EXPECT_TRUE(dumps[2]["watch"][rifle(0)]["active"].get<bool>());
  EXPECT_FALSE(dumps[2]["watch"][rifle(2)]["active"].get<bool>());
}

// What the scope names is what the bullet strikes: on a standing stag, at
// its two nearer distances and both zoom steps, the zone word the screen
// shows in the frame before the trigger is the zone the strike decides.
// The scope sways, so the word is read as the player would read it, after
// the view has settled for a while; each case is a moment where the sway
// puts the crosshair near an organ's edge.
std::string struck_zone(const nlohmann::ordered_json& dump) {
  const auto& s = dump["state"];
  if (s["bulletRayHit.brain_s"].get<bool>()) return "BRAIN";
  if (s["bulletRayHit.Heart_s"].get<bool>()) return "HEART";
  if (s["bulletRayHit.lung_s"].get<bool>()) return "LUNGS";
  // Head and body raise no flag: their coins tell them (a kill adds the stag's 200).
  const int coins = dump["store"].value("Coins", 0) - (s["DamageManager.KilledAnimal"].get<int>() > 0 ? 200 : 0);
  if (coins == 100) return "HEAD";
  if (coins == 50) return "BODY";
  return coins == 0 ? "MISSED" : "coins " + std::to_string(coins);
}

TEST(HuntScene, OnAStandingStagTheScopesZoneWordIsTheZoneTheBulletStrikes) {
  struct Case {
    double walk_back;  // seconds walked back from the start (about 46 m, then 85 m)
    int wheel;         // zoom steps past the first
    const char* aim;   // the organ the view is turned to
    int settle;        // frames the sway runs before the word is read
  };
  const Case cases[] = {
      {0, 0, "tag:Lungs", 31}, {0, 1, "tag:Lungs", 31}, {14, 0, "tag:Head", 37},
      {14, 1, "tag:Head", 37}, {14, 0, "tag:Lungs", 34}, {0, 0, "tag:Heart", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.aim) + " after " + std::to_string(c.walk_back) + " s back, wheel " +
                 std::to_string(c.wheel) + ", " + std::to_string(c.settle) + " frames");
    TempDir data;
    nlohmann::ordered_json steps = nlohmann::ordered_json::parse(R"([
      {"set_state": {"GlobalScripts.CurrLevelIndex": 0}},
      {"load_scene": "Game_Play_MQ"},
      {"until_scene": "Game_Play_MQ", "timeout": 10},
      {"click": "text:OK"},
      {"mouse": "left"},
      {"seconds": 2.5}])");
    if (c.walk_back > 0) {
      steps.push_back({{"key_down", "S"}});
      steps.push_back({{"seconds", c.walk_back}});
      steps.push_back({{"key_up", "S"}});
    }
    steps.push_back({{"mouse", "right"}});
    steps.push_back({{"seconds", 0.3}});
    if (c.wheel) steps.push_back({{"wheel", c.wheel}});
    steps.push_back({{"seconds", 1.5}});
    steps.push_back({{"call", "Stag"}, {"component", "NavAgent"}, {"method", "stop"}});
    steps.push_back({{"seconds", 0.3}});
    steps.push_back({{"aim_at", c.aim}});
    steps.push_back({{"frames", 1}});
    steps.push_back({{"aim_at", c.aim}});
    steps.push_back({{"frames", c.settle}});
    steps.push_back({{"dump", "aimed"}, {"watch", {"Canvas/Zone", "Stag"}}});
    steps.push_back({{"mouse", "left"}});
    steps.push_back({{"seconds", 40}});
    steps.push_back({{"dump", "after"}, {"watch", {"Stag"}}});
    const nlohmann::ordered_json script = {{"steps", steps}};
    GameRun run = run_script(script.dump(), data.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    auto dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 2u);
    const auto& word = dumps[0]["watch"]["Canvas/Zone"];
    ASSERT_TRUE(word["active"].get<bool>()) << "the crosshair rests on the stag";
    EXPECT_EQ(struck_zone(dumps[1]), word["text"].get<std::string>());
  }
}

}  // namespace
}  // namespace hs::test
