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
  // The plain debug lines that a hunt writes as it runs.
  static const std::set<std::string> kDebugLines = {"Script was destroyed", "Forest", "Desert", "Snow"};
  std::vector<std::string> out;
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);)
    if (!kDebugLines.count(line)) out.push_back(line);
  return out;
}

GameRun play_chain(const std::string& steps, const TempDir& data) {
  GameRun r = run_script(std::string(R"({"steps": [)") + steps + "]}", data.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r;
}

// One hunt from the level's load to its saved outcome: the briefing types,
// OK starts the clock, the quarry is made to stand and shot through the
// heart with the whole shot chain (the rifle, the bullet in bullet time,
// the organ receiver, the damage receiver, the hunt screen's verdict).
std::string hunt_level(int level, const std::string& outcome_panel,
                       const std::string& organ = "Stag/Root/Spine/Heart") {
  return R"({"set_store": {"Tutorial": 1, "Unlocked": 0}},
    {"set_state": {"GlobalScripts.CurrLevelIndex": )" + std::to_string(level) + R"(, "Game_Controller_MQ.Forest": true}},
    {"load_scene": "Game_Play_MQ"}, {"until_scene": "Game_Play_MQ", "timeout": 10},
    {"seconds": 0.5},
    {"dump": "typing", "watch": ["Canvas/ObjectivePanel/Card/Briefing", "Canvas/Timer/Value"]},
    {"seconds": 4},
    {"dump": "briefed", "watch": ["Canvas/ObjectivePanel/Card/Briefing", "Canvas/Timer/Value"]},
    {"click": "text:OK"}, {"seconds": 1},
    {"dump": "started", "watch": ["Canvas/ObjectivePanel", "Canvas/Timer/Value"]},
    {"mouse": "left"}, {"frames": 2},
    {"call": "Stag", "component": "NavAgent", "method": "stop"},
    {"aim_at": ")" + organ + R"("}, {"seconds": 0.3}, {"aim_at": ")" + organ + R"("}, {"frames": 1},
    {"dump": "aimed", "watch": ["Canvas/Zone"]},
    {"mouse": "left"}, {"seconds": 0.1},
    {"dump": "fired"},
    {"until_state": {"DamageManager.KilledAnimal": 1}, "timeout": 30},
    {"dump": "killed", "watch": ["Canvas/SuccessPanel", "Canvas/GoodJobPanel", "Canvas/FailedPanel"]},
    {"until_active": ")" + outcome_panel + R"(", "timeout": 60},
    {"dump": "outcome", "watch": ["Canvas/SuccessPanel", "Canvas/GoodJobPanel", "Canvas/FailedPanel"]},
    {"seconds": 5},
    {"dump": "settled", "watch": ["Canvas/SuccessPanel", "Canvas/FailedPanel"]})";
}

// What every hunt shows up to the shot: the briefing typing, then typed
// whole, the clock held until OK and running after it, the aim on the
// heart, and the shot that can end the level riding in bullet time.
void expect_briefing_clock_and_bullet_time(const std::vector<OJson>& d, const std::string& briefing,
                                           const std::string& zone = "HEART", int coins = 150) {
  ASSERT_EQ(d.size(), 8u);
  const std::string text = "Canvas/ObjectivePanel/Card/Briefing";
  const std::string typing = d[0]["watch"][text]["text"];
  EXPECT_FALSE(typing.empty());
  EXPECT_LT(typing.size(), briefing.size()) << "half a second in, the briefing is still typing";
  EXPECT_EQ(briefing.substr(0, typing.size()), typing);
  EXPECT_EQ(d[0]["time_scale"], 1.0) << "the briefing set the time scale back to 1";
  EXPECT_EQ(d[1]["watch"][text]["text"], briefing);
  EXPECT_EQ(d[1]["state"]["GlobalScripts.GameStarted"], false);
  EXPECT_EQ(d[1]["watch"]["Canvas/Timer/Value"]["text"], d[0]["watch"]["Canvas/Timer/Value"]["text"])
      << "the clock waits for OK";
  EXPECT_EQ(d[2]["state"]["GlobalScripts.GameStarted"], true);
  EXPECT_EQ(d[2]["watch"]["Canvas/ObjectivePanel"]["active"], false);
  EXPECT_EQ(d[3]["watch"]["Canvas/Zone"]["text"], zone);
  EXPECT_LT(d[4]["time_scale"].get<double>(), 0.05) << "the shot of the last kill rides in bullet time";
  EXPECT_EQ(d[4]["state"]["follow.followChk"], true);
  const OJson& killed = d[5];
  EXPECT_EQ(killed["state"]["DamageManager.KilledAnimal"], 1);
  EXPECT_EQ(killed["state"]["GlobalScripts.GameStarted"], false) << "the kill stops the clock";
  EXPECT_EQ(killed["state"]["GlobalScripts.timeOver"], true);
  EXPECT_EQ(killed["store"]["Coins"], coins + 200) << "the zone's coins and the kill's 200";
}

TEST(hunt_chain, LevelZeroFromBriefingToSuccessOpensTheNextLevel) {
  TempDir data;
  GameRun r = play_chain(hunt_level(0, "Canvas/SuccessPanel"), data);
  ASSERT_EQ(r.exit_code, 0);
  auto d = r.dumps();
  expect_briefing_clock_and_bullet_time(d, "Hunt down  1 Stag that are showing on your map  With In 120 Seconds");
  ASSERT_EQ(d.size(), 8u);
  EXPECT_EQ(d[2]["watch"]["Canvas/Timer/Value"]["text"], "1:59") << "120 s, one of them run";
  EXPECT_EQ(d[5]["watch"]["Canvas/GoodJobPanel"]["active"], true) << "the story types first";
  EXPECT_EQ(d[5]["watch"]["Canvas/SuccessPanel"]["active"], false);
  const OJson& success = d[6];
  EXPECT_EQ(success["watch"]["Canvas/GoodJobPanel"]["active"], false);
  EXPECT_EQ(success["watch"]["Canvas/FailedPanel"]["active"], false);
  EXPECT_GT(success["real_time"].get<double>() - d[5]["real_time"].get<double>(), 1.0)
      << "the story takes its letters' time before the panel";
  const OJson& settled = d[7];
  EXPECT_EQ(settled["store"]["Unlocked"], 1) << "the won level opens the next one";
  EXPECT_EQ(settled["store"]["Pressed"], 1);
  EXPECT_EQ(settled["time_scale"], 0.001);
  EXPECT_EQ(settled["watch"]["Canvas/SuccessPanel"]["active"], true);
}

TEST(hunt_chain, LevelThirteenKilledWithoutTheBrainFailsOnTheWrongOrgan) {
  TempDir data;
  // The heart, through the body: a kill, but not the brain shot the level asks for.
  GameRun r = play_chain(hunt_level(13, "Canvas/FailedPanel"), data);
  ASSERT_EQ(r.exit_code, 0);
  auto d = r.dumps();
  expect_briefing_clock_and_bullet_time(
      d, "Hunt down  1 Stags that are showing on your map With In 90 Seconds With A BRAIN SHOT by using Infrared Button.");
  ASSERT_EQ(d.size(), 8u);
  EXPECT_EQ(d[5]["watch"]["Canvas/GoodJobPanel"]["active"], false) << "no story for a wrong organ";
  for (const OJson& later : {d[6], d[7]}) {
    EXPECT_EQ(later["watch"]["Canvas/FailedPanel"]["active"], true);
    EXPECT_EQ(later["watch"]["Canvas/SuccessPanel"]["active"], false);
    EXPECT_EQ(later["store"]["Unlocked"], 0) << "a failed level opens nothing";
  }
  EXPECT_EQ(d[7]["time_scale"], 0.0001);
}

// The brain shot the level asks for kills at once and wins it: the shot's
// organ is known before the blow it deals is judged.
TEST(hunt_chain, LevelThirteenWonWithABrainShot) {
  TempDir data;
  GameRun r = play_chain(hunt_level(13, "Canvas/SuccessPanel", "Stag/Root/Spine/Neck/Head/Brain Prefeb"), data);
  ASSERT_EQ(r.exit_code, 0);
  auto d = r.dumps();
  expect_briefing_clock_and_bullet_time(
      d, "Hunt down  1 Stags that are showing on your map With In 90 Seconds With A BRAIN SHOT by using Infrared Button.",
      "BRAIN", 200);
  ASSERT_EQ(d.size(), 8u);
  EXPECT_EQ(d[5]["state"]["bulletRayHit.brain_s"], true);
  EXPECT_EQ(d[7]["watch"]["Canvas/SuccessPanel"]["active"], true);
  EXPECT_EQ(d[7]["watch"]["Canvas/FailedPanel"]["active"], false);
  EXPECT_EQ(d[7]["store"]["Unlocked"], 1) << "the won organ level opens the next one";
}

TEST(staged_hunt, TheSelectedRigHuntsTheFirstStageFromOkWithTheTimeItsKillsEarn) {
  for (int selection : {0, 1}) {
    SCOPED_TRACE("Selection " + std::to_string(selection));
    TempDir data;
    const std::string counter = "Canvas/ObjectiveKills/Count";
    GameRun r = play_chain(R"({"set_store": {"Selection": )" + std::to_string(selection) + R"(, "Tutorial": 1}},
        {"set_state": {"GlobalScripts.CurrLevelIndex": 3}},
        {"load_scene": "Game_Play_KV1"}, {"until_scene": "Game_Play_KV1", "timeout": 10}, {"seconds": 5},
        {"dump": "briefed", "watch": ["Hunters/Player", "Hunters/Player1", "Canvas/ObjectivePanel/Card/Briefing", "GuardDog"]},
        {"click": "text:OK"}, {"seconds": 1},
        {"dump": "hunting", "watch": [")" + counter + R"(", "GuardDog", "KV1Spawns/DogPen", "Canvas/Timer/Value"],
         "fields": [["Objectives", "ObjectiveHandler", "currentLevel"], ["Objectives", "ObjectiveHandler", "Enemies"]]})",
                     data);
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_EQ(complaints(r.err), std::vector<std::string>{}) << "the staged hunt runs without a complaint";
    auto d = r.dumps();
    ASSERT_EQ(d.size(), 2u);
    const OJson& before = d[0]["watch"];
    EXPECT_EQ(before["Hunters/Player"]["active"], selection == 0);
    EXPECT_EQ(before["Hunters/Player1"]["active"], selection == 1);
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

// The camp cleared with the rifle: each fallen animal counts on the stage's
// counter, and once the last is down the screen fades, the wolves of the
// next stage stand past the gate, and the player stands at the gate, its
// flag up.
TEST(staged_hunt, ClearingTheCampFadesToTheNextStageAtTheGate) {
  auto shoot = [](const std::string& animal) {
    const std::string heart = animal + "/Root/Spine/Heart";
    return R"({"call": ")" + animal + R"(", "component": "NavAgent", "method": "stop"},
      {"aim_at": ")" + heart + R"("}, {"seconds": 0.3}, {"aim_at": ")" + heart + R"("}, {"frames": 1},
      {"mouse": "left"}, {"seconds": 0.2}, {"until_state": {"follow.followChk": false}, "timeout": 60},
      {"seconds": 2.5},)";
  };
  TempDir data;
  GameRun r = play_chain(R"({"set_store": {"Tutorial": 1}}, {"set_state": {"GlobalScripts.CurrLevelIndex": 3}},
      {"load_scene": "Game_Play_KV1"}, {"until_scene": "Game_Play_KV1", "timeout": 10}, {"seconds": 5},
      {"click": "text:OK"}, {"seconds": 1}, {"mouse": "left"}, {"frames": 2},)" +
                       shoot("GuardDog") + R"({"dump": "dog", "watch": ["Canvas/ObjectiveKills/Count"]},)" +
                       shoot("Stag") + shoot("Boar") + shoot("Stag") + R"({"seconds": 3},
      {"dump": "gate", "watch": ["Canvas/ObjectiveKills/Count", "Wolf", "Hunters/Player", "Checkpoints/GateFlag",
                                 "KV1Stands/Gate", "Canvas/StageFade"],
       "fields": [["Objectives", "ObjectiveHandler", "Progress"], ["Objectives", "ObjectiveHandler", "Enemies"]]})",
                   data);
  ASSERT_EQ(r.exit_code, 0);
  auto d = r.dumps();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0]["watch"]["Canvas/ObjectiveKills/Count"]["text"], "1/4") << "the dog is the first of four";
  const OJson& gate = d[1];
  EXPECT_EQ(gate["fields"][0]["value"], 1) << "the second stage is in play";
  EXPECT_EQ(gate["fields"][1]["value"], 2);
  EXPECT_EQ(gate["watch"]["Canvas/ObjectiveKills/Count"]["text"], "4/6") << "four down, six asked so far";
  EXPECT_EQ(gate["watch"]["Wolf"]["active"], true);
  EXPECT_EQ(gate["watch"]["Checkpoints/GateFlag"]["active"], true);
  EXPECT_EQ(gate["watch"]["Hunters/Player"]["position"], gate["watch"]["KV1Stands/Gate"]["position"]);
  EXPECT_EQ(gate["watch"]["Canvas/StageFade"]["active"], false) << "the fade is over";
  EXPECT_EQ(gate["state"]["DamageManager.KilledAnimal"], 4);
}

// NEXT on the hunt screen reloads the scene it sits in: the staged hunt
// plays the next level in stages again, waiting for OK.
TEST(staged_hunt, NextPlaysTheFollowingLevelInTheStagedHuntAgain) {
  TempDir data;
  GameRun r = play_chain(R"({"set_store": {"Tutorial": 1}}, {"set_state": {"GlobalScripts.CurrLevelIndex": 11}},
      {"load_scene": "Game_Play_KV1"}, {"until_scene": "Game_Play_KV1", "timeout": 10}, {"seconds": 1},
      {"click": "text:OK"}, {"seconds": 1},
      {"call": "HuntScreen", "component": "GamePlay_UI_Handler_B", "method": "OnTapNext"}, {"frames": 3},
      {"until_scene": "Game_Play_KV1", "timeout": 10}, {"seconds": 1},
      {"dump": "next", "watch": ["GuardDog", "Canvas/ObjectivePanel"],
       "fields": [["Objectives", "ObjectiveHandler", "currentLevel"], ["Objectives", "ObjectiveHandler", "Progress"]]},
      {"click": "text:OK"}, {"seconds": 1},
      {"dump": "hunting", "watch": ["Canvas/Timer/Value", "Canvas/ObjectiveKills/Count"]})",
                   data);
  ASSERT_EQ(r.exit_code, 0);
  auto d = r.dumps();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0]["scene"], "Game_Play_KV1");
  EXPECT_EQ(d[0]["state"]["GlobalScripts.CurrLevelIndex"], 12);
  EXPECT_EQ(d[0]["fields"][0]["value"], 12);
  EXPECT_EQ(d[0]["fields"][1]["value"], 0);
  EXPECT_EQ(d[0]["watch"]["GuardDog"]["exists"], false) << "the new level's stages wait for OK";
  EXPECT_EQ(d[0]["watch"]["Canvas/ObjectivePanel"]["active"], true);
  // Level 12 gives each of the first stage's four kills 40 s.
  EXPECT_EQ(d[1]["watch"]["Canvas/Timer/Value"]["text"], "2:39");
  EXPECT_EQ(d[1]["watch"]["Canvas/ObjectiveKills/Count"]["text"], "0/4");
}

}  // namespace
}  // namespace hs::test
