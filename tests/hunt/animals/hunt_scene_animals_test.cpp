// The animals of the shipped hunt scene through the real executable,
// headless: a heart shot at the level's quarry kills it, counts one kill,
// pays the kill's 200 coins on top of the heart's and leaves its dead body
// where it fell.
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

}  // namespace
}  // namespace hs::test
