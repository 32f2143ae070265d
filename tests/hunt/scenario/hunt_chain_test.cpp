// Whole hunts through the real executable, headless, as a player meets
// them: the level loads, its briefing types, OK starts the clock, the
// quarry falls to the shot chain, and the outcome shows and is saved; and
// the staged hunt "Game_Play_KV1" with the rig the stored Selection names.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/game_process.h"

namespace hs::test {
namespace {

using OJson = nlohmann::ordered_json;

// Lines of standard error that are not the game's own debug lines: what
// the loader, a missing reference or a component reports.
std::vector<std::string> complaints(const std::string& err) {
  // The design's plain debug lines that a hunt writes as it runs.
  static const std::set<std::string> kDebugLines = {"Script was destroyed", "Forest", "Desert", "Snow"};
  std::vector<std::string> out;
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);)
    if (!kDebugLines.count(line)) out.push_back(line);
  return out;
}

GameRun play(const std::string& steps, const TempDir& data) {
  GameRun r = run_script(std::string(R"({"steps": [)") + steps + "]}", data.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r;
}

TEST(staged_hunt, TheSelectedRigHuntsTheFirstStageFromOkWithTheTimeItsKillsEarn) {
  for (int selection : {0, 1}) {
    SCOPED_TRACE("Selection " + std::to_string(selection));
    TempDir data;
    const std::string counter = "Canvas/ObjectiveKills/Count";
    GameRun r = play(R"({"set_store": {"Selection": )" + std::to_string(selection) + R"(, "Tutorial": 1}},
        {"set_state": {"GlobalScripts.CurrLevelIndex": 3}},
        {"load_scene": "Game_Play_KV1"}, {"until_scene": "Game_Play_KV1", "timeout": 10}, {"seconds": 5},
        {"dump": "briefed", "watch": ["Player", "Player1", "Canvas/ObjectivePanel/Card/Briefing", "GuardDog"]},
        {"click": "text:OK"}, {"seconds": 1},
        {"dump": "hunting", "watch": [")" + counter + R"(", "GuardDog", "KV1Spawns/DogPen", "Canvas/Timer/Value"],
         "fields": [["Objectives", "ObjectiveHandler", "currentLevel"], ["Objectives", "ObjectiveHandler", "Enemies"]]})",
                     data);
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_EQ(complaints(r.err), std::vector<std::string>{}) << "the staged hunt runs without a complaint";
    auto d = r.dumps();
    ASSERT_EQ(d.size(), 2u);
    const OJson& before = d[0]["watch"];
    EXPECT_EQ(before["Player"]["active"], selection == 0);
    EXPECT_EQ(before["Player1"]["active"], selection == 1);
    EXPECT_EQ(before["Canvas/ObjectivePanel/Card/Briefing"]["text"],
              "Clear the camp: its guard dog and three beasts. Then the wolves past the gate and the boar below the "
              "ridge.");
    EXPECT_EQ(before["GuardDog"]["exists"], false) << "the stages wait for OK";
    EXPECT_EQ(d[0]["time_scale"], 1.0);

    const OJson& w = d[1]["watch"];
    EXPECT_EQ(w["GuardDog"]["active"], true) << "the first stage's dog stands in its pen";
    for (int axis : {0, 2}) EXPECT_EQ(w["GuardDog"]["position"][axis], w["KV1Spawns/DogPen"]["position"][axis]);
    EXPECT_EQ(d[1]["fields"][0]["value"], 3);
    EXPECT_EQ(d[1]["fields"][1]["value"], 4);
    EXPECT_EQ(w[counter]["text"], "0/4");
    // Four kills at level 3 earn 4 x 80 s; one second of it has run.
    EXPECT_EQ(w["Canvas/Timer/Value"]["text"], "5:19");
    EXPECT_EQ(d[1]["state"]["GlobalScripts.GameStarted"], true);
  }
}

}  // namespace
}  // namespace hs::test
