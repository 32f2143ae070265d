// The animals of the shipped hunt scene through the real executable,
// headless: a heart shot at the level's quarry kills it, counts one kill,
// pays the kill's 200 coins on top of the heart's and leaves its dead body
// where it fell; a bear the hunter walks up to kills the hunter.
#include <gtest/gtest.h>

#include "tests/app/game_process.h"

namespace hs::test {
namespace {

TEST(HuntSceneAnimals, AHeartShotKillsTheQuarryAndItsBodyLiesWhereItFell) {
  TempDir data;
  // Level 3 hunts elephants, two of them, so the first kill leaves the hunt
  // running on its clock; OK on the briefing starts it. The hunter waits for one that stands (its agent
  // is stopped, as when it rests) and turns the view onto its heart again
  // just before the shot.
  const std::string script = R"({"steps": [
    {"set_state": {"GlobalScripts.CurrLevelIndex": 3}},
    {"load_scene": "Game_Play_MQ"},
    {"until_scene": "Game_Play_MQ", "timeout": 10},
    {"click": "text:OK"},
    {"mouse": "left"},
    {"seconds": 1.5},
    {"call": "Elephant", "component": "NavAgent", "method": "stop"},
    {"aim_at": "tag:Heart"},
    {"seconds": 0.3},
    {"aim_at": "tag:Heart"},
    {"frames": 1},
    {"dump": "aimed", "watch": ["Canvas/Zone", "Elephant"]},
    {"aim_at": "tag:Heart"},
    {"mouse": "left"},
    {"until_state": {"DamageManager.KilledAnimal": 1}, "timeout": 30},
    {"dump": "killed", "watch": ["ElephantDead"]},
    {"seconds": 3},
    {"dump": "lying", "watch": ["ElephantDead"]},
    {"seconds": 8},
    {"dump": "later", "watch": ["ElephantDead"]}
  ]})";
  GameRun run = run_script(script, data.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  auto dumps = run.dumps();
  ASSERT_EQ(dumps.size(), 4u);
  const auto& aimed = dumps[0];
  ASSERT_EQ(aimed["watch"]["Canvas/Zone"]["text"], "HEART");
  EXPECT_FALSE(aimed["store"].contains("Coins"));
  const auto& killed = dumps[1];
  EXPECT_EQ(killed["state"]["DamageManager.KilledAnimal"], 1);
  EXPECT_EQ(killed["store"]["Coins"], 150 + 200) << "the heart's coins and the kill's";
  const auto& lying = dumps[2];
  ASSERT_TRUE(lying["watch"]["ElephantDead"]["exists"].get<bool>()) << "the dead body lies";
  const auto at = aimed["watch"]["Elephant"]["position"];
  const auto body = lying["watch"]["ElephantDead"]["position"];
  const double dx = body[0].get<double>() - at[0].get<double>(), dz = body[2].get<double>() - at[2].get<double>();
  EXPECT_LT(std::sqrt(dx * dx + dz * dz), 1.0) << "where the elephant stood when it was shot";
  EXPECT_NEAR(body[1].get<double>(), at[1].get<double>(), 0.2) << "on the ground, not floating or sunk";
  EXPECT_EQ(dumps[3]["state"]["DamageManager.KilledAnimal"], 1) << "one kill, counted once";
  EXPECT_FALSE(dumps[3]["watch"]["ElephantDead"]["exists"].get<bool>()) << "the body is cleared after 5 s";
}

// A hunter who walks up to a bear: within its reach the calm bear turns
// into its aggressive twin, charges and bites; the hunter's health falls
// with each bite, and at none the level fails with the game stopped.
TEST(HuntSceneAnimals, AnAggressiveAnimalThatReachesTheHunterHurtsItAndItsDeathFailsTheLevel) {
  TempDir data;
  const std::string script = R"({"steps": [
    {"set_store": {"Tutorial": 1}},
    {"set_state": {"GlobalScripts.CurrLevelIndex": 1, "Game_Controller_MQ.Forest": true}},
    {"load_scene": "Game_Play_MQ"},
    {"until_scene": "Game_Play_MQ", "timeout": 10},
    {"click": "text:OK"},
    {"seconds": 1},
    {"dump": "start", "fields": [["Player", "DamageCharacter", "currentHealth"]]},
    {"key_down": "W"},
    {"aim_at": "tag:Body"}, {"seconds": 2},
    {"aim_at": "tag:Body"}, {"seconds": 2},
    {"aim_at": "tag:Body"}, {"seconds": 2},
    {"aim_at": "tag:Body"}, {"seconds": 2},
    {"aim_at": "tag:Body"}, {"seconds": 2},
    {"aim_at": "tag:Body"}, {"seconds": 2},
    {"aim_at": "tag:Body"}, {"seconds": 2},
    {"aim_at": "tag:Body"}, {"seconds": 2},
    {"key_up": "W"},
    {"until_active": "Canvas/FailedPanel", "timeout": 30},
    {"dump": "end", "fields": [["Player", "DamageCharacter", "currentHealth"]]}
  ]})";
  GameRun run = run_script(script, data.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  auto dumps = run.dumps();
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(dumps[0]["fields"][0]["value"], 100);
  EXPECT_LE(dumps[1]["fields"][0]["value"].get<double>(), 0.0) << "bitten to death";
  EXPECT_EQ(dumps[1]["time_scale"], 0.0) << "the hunter's death stops the game";
  EXPECT_EQ(dumps[1]["state"]["DamageManager.KilledAnimal"], 0);
}

}  // namespace
}  // namespace hs::test
