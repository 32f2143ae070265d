// The hunt screen as a player meets it: the real executable on the shipped
// hunt scene, headless, pressing the buttons by the labels they show.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/game_process.h"

namespace hs::test {
namespace {

using OJson = nlohmann::ordered_json;

// An object path, a component and a field, as a dump's "fields" list takes them. The tests splice
// it in as the first entry, because timer_of reads entry 0.
const std::string kTimer = R"(["Canvas/Timer", "TimerF", "time"])";

// Straight into the hunt at `level`, with the tutorial already seen.
std::string hunt_at(int level) {
  // The store and the level index are set before load_scene, so the scene starts up with them in
  // place. The text ends without a comma: a caller that adds steps begins its own text with one.
  return R"({"set_store": {"GDPRConsentAd": 1, "Tutorial": 1}},
            {"set_state": {"GlobalScripts.CurrLevelIndex": )" + std::to_string(level) + R"(, "Game_Controller_MQ.Forest": true}},
            {"load_scene": "Game_Play_MQ"}, {"until_scene": "Game_Play_MQ", "timeout": 20})";
}

// Each call gets its own TempDir, so nothing saved by one run reaches the next. The exit code is
// checked with EXPECT because gtest's ASSERT macros return without a value and cannot stand in a
// function that returns one; callers therefore assert the number of dumps before they index into
// them.
GameRun play_screen(const std::string& steps, const std::vector<std::string>& args = {}) {
  TempDir data;
  // The steps land inside a JSON array, so they must be separated by commas with none at the end.
  GameRun r = run_script(std::string(R"({"steps": [)") + steps + "]}", data.path(), args);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r;
}

// Works only on a dump that listed kTimer first in its "fields"; with another field in front it
// would read that one instead.
double timer_of(const OJson& dump) { return dump["fields"][0]["value"].get<double>(); }

// True when at least one event of the dump has the key `kind` with exactly this value. The
// contains test must come first, since indexing a const JSON object by a key it lacks is not
// allowed.
bool has_screen_event(const OJson& dump, const std::string& kind, const std::string& value) {
  for (const OJson& e : dump["events"])
    if (e.contains(kind) && e[kind] == value) return true;
  return false;
}

// The mouse as a player holds it: SCOPE, the zoom slider and DROP take its
// clicks and drags while the cursor is shown; a press on the view captures
// it and does nothing else; a panel frees it again, and under the panel the
// rifle does nothing.
TEST(hunt_screen_scenario, TheMouseWorksTheScopeButtonsAndSliderAndNothingFiresUnderAPanel) {
  // The rounds in the rifle, compared between dumps to tell whether a click fired.
  const std::string rifle = R"(["Player/FPSCamera/Weapons/Rifle0", "Gun", "AmmoIn"])";
  // The first of two runs only measures: the slider's place on the screen is known once the scope
  // is up. The second run repeats the same opening steps, so the rectangles read here still hold
  // when it drags the handle.
  GameRun r = play_screen(hunt_at(0) + R"(, {"seconds": 1}, {"click": "text:OK"}, {"seconds": 0.5},
      {"click": "text:SCOPE"}, {"seconds": 0.5},
      {"dump": "scoped", "watch": ["Canvas/SimpleAim", "Canvas/ZoomSlider", "Canvas/ZoomSlider/Handle"]})");
  auto d = r.dumps();
  ASSERT_EQ(d.size(), 1u) << r.err;
  // SimpleAim is the aim shown without the scope, so here inactive means scoped, and active
  // further down means the scope is lowered.
  EXPECT_FALSE(d[0]["watch"]["Canvas/SimpleAim"]["active"].get<bool>()) << "SCOPE raised the scope";
  ASSERT_TRUE(d[0]["watch"]["Canvas/ZoomSlider"]["active"].get<bool>());
  // A rect is x, y, width, height. With a track at x 100 and 20 wide, the drag would run along x =
  // 110.
  const auto& track = d[0]["watch"]["Canvas/ZoomSlider"]["rect"];
  const auto& handle = d[0]["watch"]["Canvas/ZoomSlider/Handle"]["rect"];
  const float x = track[0].get<float>() + track[2].get<float>() / 2;
  // The drag starts at the handle's middle, so the press lands on it, and ends 2 below the track's
  // upper edge, still inside the track.
  const float from = handle[1].get<float>() + handle[3].get<float>() / 2, to = track[1].get<float>() + 2;
  // The press, the move and the release are kept apart by frames, so the game can take each in its
  // turn. Under the pause panel the script then tries a left click, a look and a right click.
  // After Enter it clicks the view twice, because the first click is spent on capturing the mouse.
  GameRun s = play_screen(hunt_at(0) + R"(, {"seconds": 1}, {"click": "text:OK"}, {"seconds": 0.5},
      {"click": "text:SCOPE"}, {"seconds": 0.5},
      {"mouse_to": [)" + std::to_string(x) + ", " + std::to_string(from) + R"(]}, {"mouse_down": "left"}, {"frames": 2},
      {"mouse_to": [)" + std::to_string(x) + ", " + std::to_string(to) + R"(]}, {"frames": 2}, {"mouse_up": "left"},
      {"frames": 2}, {"dump": "zoomed", "watch": ["Canvas/ZoomSlider"], "fields": [)" + rifle + R"(]},
      {"click": "text:DROP"}, {"seconds": 0.5}, {"dump": "dropped", "watch": ["Canvas/SimpleAim"]},
      {"key": "Escape"}, {"frames": 2},
      {"mouse_to": [640, 600]}, {"mouse": "left"}, {"look": [300, 0]}, {"mouse": "right"}, {"seconds": 1},
      {"dump": "under the panel", "watch": ["Canvas/SimpleAim", "Canvas/PausedPanel"], "fields": [)" + rifle + R"(]},
      {"key": "Return"}, {"frames": 2},
      {"mouse_to": [640, 600]}, {"mouse": "left"}, {"frames": 2}, {"mouse": "left"}, {"seconds": 1},
      {"dump": "fired", "watch": ["Canvas/PausedPanel"], "fields": [)" + rifle + R"(]})");
  auto e = s.dumps();
  ASSERT_EQ(e.size(), 4u) << s.err;
  // Steps count from 0, so 2 is the third.
  EXPECT_EQ(e[0]["watch"]["Canvas/ZoomSlider"]["value"], 2) << "dragged to the top: the last zoom step";
  EXPECT_TRUE(e[1]["watch"]["Canvas/SimpleAim"]["active"].get<bool>()) << "DROP lowered the scope";
  EXPECT_TRUE(e[2]["watch"]["Canvas/PausedPanel"]["active"].get<bool>());
  EXPECT_TRUE(e[2]["watch"]["Canvas/SimpleAim"]["active"].get<bool>()) << "the right button scoped nothing";
  // The DROP click also lies between these two dumps, so equal counts show that it fired nothing
  // either.
  EXPECT_EQ(e[2]["fields"][0]["value"], e[0]["fields"][0]["value"]) << "nor did the left one fire";
  EXPECT_FALSE(e[3]["watch"]["Canvas/PausedPanel"]["active"].get<bool>()) << "Enter resumed";
  // Exactly one round fewer after two clicks: a rifle that read 5 must now read 4. A reading of 3
  // would mean that the capturing click had fired too.
  EXPECT_EQ(e[3]["fields"][0]["value"].get<int>(), e[0]["fields"][0]["value"].get<int>() - 1)
      << "once the panel is gone, a click on the view takes the mouse and the next one fires";
}

TEST(hunt_screen_scenario, TheClockWaitsForOkAndPauseAndResumeHoldIt) {
  // The first Escape is pressed while the briefing is still up, and the last two come after
  // RESUME, so the same key is tried in three situations: under the popup, in the running hunt and
  // on the pause panel.
  GameRun r = play_screen(hunt_at(0) + R"(, {"seconds": 2},
      {"key": "Escape"}, {"frames": 2},
      {"dump": "popup", "watch": ["Canvas/Timer/Value", "text:OK", "Canvas/PausedPanel"], "fields": [)" + kTimer + R"(]},
      {"click": "text:OK"}, {"seconds": 2},
      {"dump": "running", "watch": ["Canvas/Timer/Value", "Canvas/ObjectivePanel"], "fields": [)" + kTimer + R"(]},
      {"click": "text:PAUSE"}, {"seconds": 5},
      {"dump": "paused", "watch": ["Canvas/Timer/Value", "text:RESUME"], "fields": [)" + kTimer + R"(]},
      {"click": "text:RESUME"}, {"seconds": 2},
      {"dump": "resumed", "watch": ["Canvas/PausedPanel"], "fields": [)" + kTimer + R"(]},
      {"key": "Escape"}, {"frames": 2}, {"dump": "back key", "watch": ["Canvas/PausedPanel"]},
      {"key": "Escape"}, {"frames": 2}, {"dump": "back again", "watch": ["Canvas/PausedPanel"]})");
  auto d = r.dumps();
  ASSERT_EQ(d.size(), 6u) << r.out;
  // Read before OK, when no time has been counted, so it is the whole limit and the measure for
  // the checks that follow.
  const double limit = timer_of(d[0]);
  EXPECT_GT(limit, 10.0) << "the level's limit is in the clock";
  EXPECT_EQ(d[0]["watch"]["Canvas/Timer/Value"]["text"], "2:00") << "the level's 120 s, standing still before OK";
  EXPECT_EQ(d[0]["watch"]["text:OK"]["active"], true);
  EXPECT_EQ(d[0]["watch"]["Canvas/PausedPanel"]["active"], false) << "the popup keeps the back key from pausing";

  EXPECT_EQ(d[1]["state"]["GlobalScripts.GameStarted"], true);
  EXPECT_EQ(d[1]["watch"]["Canvas/ObjectivePanel"]["active"], false);
  // Two seconds from 120 leave about 118; the 0.2 allows for the frames spent on the click and the
  // dump.
  EXPECT_NEAR(timer_of(d[1]), limit - 2.0, 0.2);
  EXPECT_NE(d[1]["watch"]["Canvas/Timer/Value"]["text"], "");

  EXPECT_EQ(d[2]["state"]["GlobalScripts.GameStarted"], false);
  EXPECT_DOUBLE_EQ(d[2]["time_scale"].get<double>(), 0.0) << "the pause stands the game still";
  EXPECT_EQ(d[2]["watch"]["text:RESUME"]["active"], true);
  // A clock that ran on through the pause would be off by 5, a hundred times the tolerance, which
  // is there for the moment between the dump and the pause.
  EXPECT_NEAR(timer_of(d[2]), timer_of(d[1]), 0.05) << "five paused seconds hold the clock";
  EXPECT_TRUE(has_screen_event(d[2], "ad", "pause"));

  EXPECT_DOUBLE_EQ(d[3]["time_scale"].get<double>(), 1.0);
  EXPECT_EQ(d[3]["watch"]["Canvas/PausedPanel"]["active"], false);
  // Measured from the paused reading and not from the limit, so time lost or given back on
  // resuming would show.
  EXPECT_NEAR(timer_of(d[3]), timer_of(d[2]) - 2.0, 0.2) << "and it goes on from where it stood";

  EXPECT_EQ(d[4]["watch"]["Canvas/PausedPanel"]["active"], true) << "the back key pauses the hunt";
  EXPECT_EQ(d[4]["state"]["GlobalScripts.GameStarted"], false);
  EXPECT_EQ(d[5]["watch"]["Canvas/PausedPanel"]["active"], false) << "and on the pause panel resumes it";
  EXPECT_EQ(d[5]["state"]["GlobalScripts.GameStarted"], true);
}

// Level 13 has a limit of 90 s, and at 0.05 s a step that is about 1800 steps.
TEST(hunt_screen_scenario, RunningOutOfTimeShowsTimeUpAndFailsTheLevel) {
  // A coarse frame step keeps the level's whole limit quick to play through.
  GameRun r = play_screen(hunt_at(13) + R"(, {"click": "text:OK"},
      {"until_active": "Canvas/FailedPanel", "timeout": 400},
      {"dump": "failed", "watch": ["Canvas/TimeUp", "Canvas/Timer/Value", "text:RESTART", "text:HOME"],
       "fields": [)" + kTimer + R"(]},
      {"seconds": 3}, {"dump": "later", "fields": [)" + kTimer + R"(]},
      {"click": "text:RESTART"}, {"until_active": "Canvas/ObjectivePanel", "timeout": 15}, {"seconds": 2},
      {"dump": "again", "watch": ["Canvas/TimeUp", "Canvas/FailedPanel", "Canvas/Timer/Value"], "fields": [)" + kTimer + R"(]})",
                   {"--dt", "0.05"});
  auto d = r.dumps();
  ASSERT_EQ(d.size(), 3u) << r.out;
  EXPECT_EQ(d[0]["watch"]["Canvas/TimeUp"]["active"], true);
  EXPECT_EQ(d[0]["watch"]["text:RESTART"]["active"], true);
  EXPECT_EQ(d[0]["watch"]["text:HOME"]["active"], true);
  EXPECT_EQ(d[0]["watch"]["Canvas/Timer/Value"]["color"], OJson::parse("[1.0, 0.0, 0.0, 1.0]"));
  EXPECT_EQ(d[0]["state"]["GlobalScripts.timeOver"], true);
  EXPECT_DOUBLE_EQ(d[0]["time_scale"].get<double>(), 0.0001);
  // At most zero and not equal to it, since the last step can carry the clock past zero.
  EXPECT_LE(timer_of(d[0]), 0.0);
  EXPECT_TRUE(has_screen_event(d[0], "ad", "level_outcome"));
  // At a time scale of 0.0001, three seconds would still take 0.0003 off a running clock. The
  // exact comparison shows that it has stopped and is not merely slowed.
  EXPECT_DOUBLE_EQ(timer_of(d[1]), timer_of(d[0])) << "nothing more is counted";
  // The run starts from a fresh store and hunt_at writes no "Unlocked", so the key may be absent;
  // value() then reads it as 0.
  EXPECT_EQ(d[1]["store"].value("Unlocked", 0), 0) << "a failed level opens nothing";

  // RESTART on the failed panel plays the level again, its clock waiting for OK.
  EXPECT_EQ(d[2]["watch"]["Canvas/TimeUp"]["active"], false);
  EXPECT_EQ(d[2]["watch"]["Canvas/FailedPanel"]["active"], false);
  EXPECT_EQ(d[2]["watch"]["Canvas/Timer/Value"]["text"], "1:30") << "the whole 90 s again, waiting for OK";
  // The dump comes two seconds after the briefing appears, so a full 90 shows that the clock did
  // not start with the scene.
  EXPECT_FLOAT_EQ(timer_of(d[2]), 90.0);
  // The failed panel left the time scale at 0.0001; the restarted level has to have it back at 1
  // to be playable.
  EXPECT_DOUBLE_EQ(d[2]["time_scale"].get<double>(), 1.0);
}

TEST(hunt_screen_scenario, RestartFillsTheLoadingBarThenRebuildsTheLevelWithTheCounterAtZero) {
  // The kill is written straight into the state, and the frame after it lets the counter catch up.
  // It also gives the restart something to clear.
  GameRun r = play_screen(hunt_at(3) + R"(, {"click": "text:OK"}, {"seconds": 3},
      {"set_state": {"DamageManager.KilledAnimal": 1}}, {"frames": 1},
      {"dump": "one kill", "watch": ["Canvas/KillCounter/Count"], "fields": [)" + kTimer + R"(]},
      {"click": "text:PAUSE"}, {"click": "text:RESTART"}, {"seconds": 4},
      {"dump": "loading", "watch": ["Canvas/LoadingPanel", "Canvas/LoadingPanel/Bar/Fill", "Canvas/PausedPanel"]},
      {"until_active": "Canvas/ObjectivePanel", "timeout": 10}, {"frames": 1},
      {"dump": "rebuilt", "watch": ["Canvas/KillCounter/Count", "Canvas/LoadingPanel", "Canvas/Timer/Value"],
       "fields": [)" + kTimer + R"(]})");
  auto d = r.dumps();
  ASSERT_EQ(d.size(), 3u) << r.out;
  EXPECT_EQ(d[0]["watch"]["Canvas/KillCounter/Count"]["text"], "1/2");
  EXPECT_EQ(d[1]["watch"]["Canvas/LoadingPanel"]["active"], true);
  EXPECT_EQ(d[1]["watch"]["Canvas/PausedPanel"]["active"], false);
  // Four seconds into a bar of 8 s is half; the 0.03 allows about a quarter of a second either
  // way.
  EXPECT_NEAR(d[1]["watch"]["Canvas/LoadingPanel/Bar/Fill"]["fill"].get<double>(), 0.5, 0.03);
  // The count is cleared while the bar still fills, before the level is rebuilt.
  EXPECT_EQ(d[1]["state"]["DamageManager.KilledAnimal"], 0);
  EXPECT_EQ(d[1]["state"]["audio_paused"], true);

  EXPECT_EQ(d[2]["scene"], "Game_Play_MQ");
  EXPECT_EQ(d[2]["state"]["GlobalScripts.CurrLevelIndex"], 3) << "the same level";
  EXPECT_EQ(d[2]["watch"]["Canvas/KillCounter/Count"]["text"], "0/2");
  EXPECT_EQ(d[2]["watch"]["Canvas/LoadingPanel"]["active"], false);
  EXPECT_EQ(d[2]["watch"]["Canvas/Timer/Value"]["text"], "2:30") << "the new clock shows the level's 150 s and waits for OK";
  // The first reading was taken after about three seconds of play, so it lies near 147 against the
  // new 150.
  EXPECT_GT(timer_of(d[2]), timer_of(d[0])) << "with the level's whole limit again";
  EXPECT_EQ(d[2]["state"]["audio_paused"], false);
  // The bar has 4 s left at the "loading" dump, and 0.5 s follows it: 4.5 s in all, checked with
  // 0.1 s to spare.
  EXPECT_GT(d[2]["real_time"].get<double>() - d[1]["real_time"].get<double>(), 4.4) << "8 s of bar, then 0.5 s";
}

TEST(hunt_screen_scenario, AWonLevelTypesTheStoryShowsSuccessAndNextPlaysTheFollowingLevelWithTheChosenRifle) {
  // Spliced into the first and last watch lists, so the same two rifles are compared before the
  // win and after NEXT.
  const std::string rifles = R"("Player/FPSCamera/Weapons/Rifle0", "Player/FPSCamera/Weapons/Rifle2")";
  // The chosen rifle is set before the scene loads, as the armory would have left it. The win is
  // brought about by calling Complete_level with the kill already counted, so no shot is needed.
  GameRun r = play_screen(R"({"set_state": {"Guns_Selection_MQ.g_no": 2}}, )" + hunt_at(0) + R"(,
      {"dump": "start", "watch": [)" + rifles + R"(]},
      {"click": "text:OK"}, {"seconds": 1},
      {"set_state": {"DamageManager.KilledAnimal": 1}},
      {"call": "HuntScreen", "component": "GamePlay_UI_Handler_B", "method": "Complete_level"}, {"seconds": 1},
      {"dump": "typing", "watch": ["Canvas/GoodJobText", "Canvas/SuccessPanel"]},
      {"until_active": "Canvas/SuccessPanel", "timeout": 15},
      {"dump": "won", "watch": ["Canvas/GoodJobText", "Canvas/GoodJobPanel", "text:NEXT"]},
      {"click": "text:NEXT"}, {"until_state": {"GlobalScripts.CurrLevelIndex": 1}, "timeout": 5}, {"frames": 2},
      {"dump": "next", "watch": ["Canvas/ObjectivePanel", "Canvas/KillCounter/Count", )" + rifles + R"(]})");
  auto d = r.dumps();
  ASSERT_EQ(d.size(), 4u) << r.out;
  // Dump 0 is the first load and dump 3 the level after NEXT: the choice must outlast the change
  // of level.
  for (int k : {0, 3}) {
    EXPECT_EQ(d[k]["watch"]["Player/FPSCamera/Weapons/Rifle0"]["active"], false) << k;
    EXPECT_EQ(d[k]["watch"]["Player/FPSCamera/Weapons/Rifle2"]["active"], true) << "the armory's choice, " << k;
  }
  const std::string typed = d[1]["watch"]["Canvas/GoodJobText"]["text"];
  // One second at 0.125 s a letter is about 8 letters, so 4 to 11 pass. An empty text or the whole
  // story at once would not.
  EXPECT_GT(typed.size(), 3u);
  EXPECT_LT(typed.size(), 12u) << "a letter each 0.125 s";
  EXPECT_EQ(d[1]["state"]["GlobalScripts.GameStarted"], false);
  EXPECT_EQ(d[1]["state"]["GlobalScripts.timeOver"], true);

  EXPECT_EQ(d[2]["watch"]["Canvas/GoodJobText"]["active"], false);
  EXPECT_EQ(d[2]["watch"]["Canvas/GoodJobPanel"]["active"], false);
  // A won level slows time to 0.001, a failed one to 0.0001; the two values tell the outcomes
  // apart.
  EXPECT_DOUBLE_EQ(d[2]["time_scale"].get<double>(), 0.001);
  EXPECT_EQ(d[2]["store"]["Unlocked"], 1);
  EXPECT_EQ(d[2]["store"]["Pressed"], 1);

  EXPECT_EQ(d[3]["scene"], "Game_Play_MQ");
  EXPECT_DOUBLE_EQ(d[3]["time_scale"].get<double>(), 1.0);
  EXPECT_EQ(d[3]["state"]["DamageManager.KilledAnimal"], 0);
  EXPECT_EQ(d[3]["watch"]["Canvas/ObjectivePanel"]["active"], true);
  EXPECT_EQ(d[3]["watch"]["Canvas/KillCounter/Count"]["text"], "0/1");
  // Starting level 1 opens nothing further; it takes a win to raise the number.
  EXPECT_EQ(d[3]["store"]["Unlocked"], 1);
}

TEST(hunt_screen_scenario, HomeFromTheFailedPanelReachesTheMainMenu) {
  // The kill is set so that the zero read in the menu proves a reset. Level_Failed is called
  // directly, which spares playing out the level's limit.
  GameRun r = play_screen(hunt_at(4) + R"(, {"click": "text:OK"}, {"seconds": 1},
      {"set_state": {"DamageManager.KilledAnimal": 1}},
      {"call": "HuntScreen", "component": "GamePlay_UI_Handler_B", "method": "Level_Failed"}, {"frames": 1},
      {"click": "text:HOME"}, {"until_scene": "MainMenu_MQ", "timeout": 10}, {"dump": "menu"})");
  auto d = r.dumps();
  ASSERT_EQ(d.size(), 1u) << r.out;
  // The scale outlives a scene unless it is set back, and the menu would otherwise crawl at the
  // failed panel's pace.
  EXPECT_DOUBLE_EQ(d[0]["time_scale"].get<double>(), 1.0);
  EXPECT_EQ(d[0]["state"]["DamageManager.KilledAnimal"], 0);
  // Going home clears the kills but keeps the level that was being played.
  EXPECT_EQ(d[0]["state"]["GlobalScripts.CurrLevelIndex"], 4);
}

}  // namespace
}  // namespace hs::test

namespace hs::test {
namespace {

// The map shows each living quarry and turns with the view; MAP and the M
// key hide and show it. The zoom slider's handle reads the zoom step from 0,
// and the first hint names the mouse the player used.
TEST(hunt_screen_scenario, TheMapTurnsWithTheViewAndHidesAndTheHandleReadsTheZoomStep) {
  const std::string marks = R"("Canvas/HuntMap/Marks/Mark0", "Canvas/HuntMap/Marks/Mark1", "Canvas/HuntMap/Marks/Mark2")";
  // Unlike hunt_at, this leaves "Tutorial" out of the store, because the hint checked below
  // belongs to the tutorial.
  GameRun r = play_screen(R"({"set_store": {"GDPRConsentAd": 1}},
            {"set_state": {"GlobalScripts.CurrLevelIndex": 0, "Game_Controller_MQ.Forest": true}},
            {"load_scene": "Game_Play_MQ"}, {"until_active": "text:OK", "timeout": 20},
            {"click": "text:OK"}, {"frames": 5},
            {"dump": "start", "watch": [)" + marks + R"(, "Canvas/ZoomSlider/Handle/Step", "Canvas/Tutorial/Hint0/Label"]},
            {"look": [400, 0]}, {"frames": 3}, {"dump": "turned", "watch": [)" + marks + R"(]},
            {"key": "M"}, {"frames": 2}, {"dump": "hidden", "watch": ["Canvas/HuntMap"]},
            {"key": "M"}, {"frames": 2}, {"dump": "shown", "watch": ["Canvas/HuntMap"]})");
  auto d = r.dumps();
  ASSERT_EQ(d.size(), 4u) << r.out;
  const OJson& w = d[0]["watch"];
  EXPECT_EQ(w["Canvas/HuntMap/Marks/Mark0"]["active"], true);
  EXPECT_EQ(w["Canvas/HuntMap/Marks/Mark1"]["active"], true) << "level 0 puts two stags on the map";
  // Marks follow the animals present and not the kills asked for; a mark without an animal stays
  // hidden.
  EXPECT_EQ(w["Canvas/HuntMap/Marks/Mark2"]["active"], false);
  EXPECT_EQ(w["Canvas/ZoomSlider/Handle/Step"]["text"], "0");
  EXPECT_EQ(w["Canvas/Tutorial/Hint0/Label"]["text"], "Move the mouse to look around");
  const OJson& before = w["Canvas/HuntMap/Marks/Mark0"]["rect"];
  const OJson& after = d[1]["watch"]["Canvas/HuntMap/Marks/Mark0"]["rect"];
  // The whole rectangles are compared, so a shift in either direction counts; where the mark
  // should land is left to the tests of HuntMap::place.
  EXPECT_NE(before, after) << "turning the view turns the map";
  EXPECT_EQ(d[2]["watch"]["Canvas/HuntMap"]["active"], false);
  EXPECT_EQ(d[3]["watch"]["Canvas/HuntMap"]["active"], true);
}

}  // namespace
}  // namespace hs::test
