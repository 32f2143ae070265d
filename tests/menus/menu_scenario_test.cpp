// The menus as a player meets them: the real executable from launch,
// clicking buttons by the labels they show.
#include <gtest/gtest.h>

#include <string>

#include "platform/web/web_pages.h"
#include "tests/app/game_process.h"

namespace hs::test {
namespace {

using OJson = nlohmann::ordered_json;

// From launch to the main menu for a player who agreed on an earlier launch.
constexpr const char* kToMenu = R"({"set_store": {"GDPRConsentAd": 1}}, {"until_scene": "MainMenu_MQ", "timeout": 10})";

// The hunt's rifles, by armory index.
constexpr const char* kRifles = "Player/FPSCamera/Weapons/Rifle";

// Wraps the steps in the script's outer object, runs the game on the given data folder and hands
// back the run. The steps are JSON objects parted by commas with no bracket around them, so a test
// can put its own after kToMenu as long as it starts with a comma. Two calls with the same folder
// share one store, as two launches by one player would.
GameRun play(const std::string& steps, const TempDir& data) {
  GameRun r = run_script(std::string(R"({"steps": [)") + steps + "]}", data.path());
  // A bad exit code marks the test failed but does not stop it, so the caller still gets the run
  // and checks the number of dumps itself.
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r;
}

// Looks through the dump's event list for an entry that has the key `kind` with exactly this
// value. An empty list gives false.
bool has_event(const OJson& dump, const std::string& kind, const OJson& value) {
  // The key is tested before it is read, because reading a missing key from a const JSON object is
  // undefined. The dump itself must hold "events" for the same reason.
  for (const OJson& e : dump["events"])
    if (e.contains(kind) && e[kind] == value) return true;
  return false;
}

// Both launches use one TempDir, which is how the second one finds the answer given in the first.
// With a folder of its own the second launch would ask again.
TEST(menu_scenario, FirstLaunchAsksForConsentOnceThenTheSplashOpensTheMenuThreeSecondsLater) {
  TempDir data;
  // kToMenu is left out because it stores the consent beforehand and there would be no question to
  // see. The 30 seconds run with the question still open, before AGREE is pressed.
  GameRun first = play(R"(
      {"until_active": "text:AGREE", "timeout": 5}, {"seconds": 30}, {"dump": "asking", "watch": ["text:AGREE"]},
      {"click": "text:AGREE"}, {"until_scene": "Splash", "timeout": 2}, {"dump": "splash"},
      {"until_scene": "MainMenu_MQ", "timeout": 5}, {"dump": "menu", "watch": ["text:PLAY"]})", data);
  // The dumps come in script order: asking, splash, menu. The size is asserted first so that a run
  // that ended early stops here and is not indexed past its last dump.
  auto d = first.dumps();
  ASSERT_EQ(d.size(), 3u) << first.out;
  EXPECT_EQ(d[0]["scene"], "StartScreen") << "the question waits for its answer, however long";
  EXPECT_EQ(d[0]["watch"]["text:AGREE"]["active"], true);
  EXPECT_EQ(d[1]["store"]["GDPRConsentAd"], 1);
  // The wait is the difference between two game times, so the 30 seconds spent on the question do
  // not count in it.
  const double splash = d[1]["game_time"], menu = d[2]["game_time"];
  EXPECT_NEAR(menu - splash, 3.0, 0.05);
  EXPECT_EQ(d[2]["watch"]["text:PLAY"]["active"], true);

  // The next launch goes by the question: images, then the splash.
  GameRun second = play(R"({"until_scene": "Splash", "timeout": 3}, {"dump": "splash"})", data);
  auto d2 = second.dumps();
  ASSERT_EQ(d2.size(), 1u);
  // The limit is on game time since launch, so it covers the images as well as the skipped
  // question. A launch that stopped to ask would not reach the splash at all, since nothing in
  // this script answers.
  EXPECT_LT(d2[0]["game_time"].get<double>(), 1.2);
}

// Covers the back key in three places: on the bare menu it opens the exit panel, on that panel it
// closes it, and on the mode screen it returns to the menu without opening the exit panel.
TEST(menu_scenario, EscapeOnTheMainMenuAsksToExitAndEscapeAgainStays) {
  TempDir data;
  // PLAY must be showing before the first Escape, so that the key reaches the menu and not a scene
  // still coming up. The frames after each key let the menus act on it before the dump.
  GameRun r = play(std::string(kToMenu) + R"(, {"until_active": "text:PLAY", "timeout": 5},
      {"key": "Escape"}, {"frames": 3}, {"dump": "asked", "watch": ["Canvas/ExitPanel", "text:YES"]},
      {"key": "Escape"}, {"frames": 3}, {"dump": "stayed", "watch": ["Canvas/ExitPanel", "text:PLAY"]},
      {"click": "text:PLAY"}, {"key": "Escape"}, {"frames": 3},
      {"dump": "back", "watch": ["Canvas/ExitPanel", "text:PLAY"]})", data);
  auto d = r.dumps();
  ASSERT_EQ(d.size(), 3u) << r.out << r.err;
  EXPECT_EQ(d[0]["watch"]["Canvas/ExitPanel"]["active"], true);
  EXPECT_EQ(d[0]["watch"]["text:YES"]["active"], true);
  EXPECT_EQ(d[1]["watch"]["Canvas/ExitPanel"]["active"], false) << "the back key answers NO";
  EXPECT_EQ(d[1]["watch"]["text:PLAY"]["active"], true);
  EXPECT_EQ(d[2]["watch"]["Canvas/ExitPanel"]["active"], false) << "a panel over the menu takes the back key";
  EXPECT_EQ(d[2]["watch"]["text:PLAY"]["active"], true) << "and goes back to the menu";
}

// Walks one fresh player from PLAY to the hunt. The dumps d[0] to d[6] are modes, still modes,
// locked, level 1, armory, half and end, so a dump added in the middle shifts the indices of the
// checks after it.
TEST(menu_scenario, PlayAModeALevelAndStartRunTheLoadingBarToItsEnd) {
  TempDir data;
  GameRun r = play(std::string(kToMenu) + R"(,
      {"click": "text:PLAY"}, {"dump": "modes", "watch": ["text:MISSIONS"]},
      {"click": "text:MISSIONS"}, {"dump": "still modes", "watch": ["text:HUNTING"]},
      {"click": "text:HUNTING"},
      {"click": "text:3"}, {"dump": "locked", "watch": ["Canvas/LevelSelection/LevelLists/ForestList/Body/LockedNote",
                                                      "Canvas/LevelSelection/LevelLists/ForestList/Body/Start"]},
      {"click": "text:1"}, {"dump": "level 1", "watch": ["Canvas/LevelSelection/LevelLists/ForestList/Body/Objective"]},
      {"click": "text:START"}, {"dump": "armory", "watch": ["text:SELECT", "Canvas/Armory/Coins/Cash"]},
      {"click": "text:SELECT"}, {"frames": 250},
      {"dump": "half", "watch": ["Canvas/Loading", "Canvas/Loading/Bar", "Canvas/Loading/Percent"]},
      {"frames": 260}, {"dump": "end", "watch": ["Canvas/Loading", "Canvas/LevelSelection"]})",
                   data);
  auto d = r.dumps();
  ASSERT_EQ(d.size(), 7u) << r.out;
  EXPECT_TRUE(has_event(d[0], "ad", "level_selection"));
  EXPECT_EQ(d[0]["store"]["Selection"], 0);
  EXPECT_EQ(d[0]["watch"]["text:MISSIONS"]["interactable"], false) << "a fresh player has the first mode only";
  EXPECT_EQ(d[1]["watch"]["text:HUNTING"]["active"], true) << "a locked mode does nothing";

  const std::string list = "Canvas/LevelSelection/LevelLists/ForestList/Body/";
  EXPECT_EQ(d[2]["watch"][list + "LockedNote"]["text"], "Level 3 is locked: win level 2 to open it");
  EXPECT_EQ(d[2]["watch"][list + "Start"]["active"], false);
  // Pressing a locked level still moves the current index: button 3 gives index 2. The hidden
  // Start button is what keeps the player from going on with it, and pressing button 1 then brings
  // the index back to 0.
  EXPECT_EQ(d[2]["state"]["GlobalScripts.CurrLevelIndex"], 2);
  EXPECT_EQ(d[3]["watch"][list + "Objective"]["text"], "Aim for the Body");
  EXPECT_EQ(d[3]["state"]["GlobalScripts.CurrLevelIndex"], 0);
  EXPECT_EQ(d[3]["state"]["Game_Controller_MQ.Forest"], true);
  EXPECT_EQ(d[4]["watch"]["Canvas/Armory/Coins/Cash"]["text"], "$ 0");

  // Half way the bar shows half; the hunt's music waits behind the pause.
  EXPECT_EQ(d[5]["watch"]["Canvas/Loading"]["active"], true);
  // The bar fills over 500 frames, so 250 frames after SELECT it stands at 250 / 500 = 0.5, and
  // the tolerance of 0.01 allows about 5 frames either way. The 260 frames that follow make 510,
  // just past the end.
  EXPECT_NEAR(d[5]["watch"]["Canvas/Loading/Bar"]["fill"].get<double>(), 0.5, 0.01);
  EXPECT_EQ(d[5]["watch"]["Canvas/Loading/Percent"]["text"], "<size=35>50%</size>");
  EXPECT_EQ(d[5]["state"]["audio_paused"], true);
  // Once the bar is full the hunt scene takes over with the chosen level.
  EXPECT_EQ(d[6]["scene"], "Game_Play_MQ");
  // Checks "exists" and not "active": the menu's objects went with their scene, they are not
  // merely hidden under the hunt.
  EXPECT_EQ(d[6]["watch"]["Canvas/LevelSelection"]["exists"], false);
  EXPECT_EQ(d[6]["state"]["GlobalScripts.CurrLevelIndex"], 0);
  EXPECT_EQ(d[6]["state"]["Game_Controller_MQ.Forest"], true);
}

// The unlocks are stored when the main menu is already up, so this also relies on the mode cards
// reading the store when they open and not only at launch.
TEST(menu_scenario, ModesOpenWithTheForestListAndEachTabSetsItsEnvironment) {
  TempDir data;
  GameRun r = play(std::string(kToMenu) + R"(, {"set_store": {"Unlocked": 10, "Unlocked2": 3}},
      {"click": "text:PLAY"}, {"click": "text:DESERT HUNT"}, {"dump": "desert", "watch": [
        "Canvas/LevelSelection/LevelLists/DesertList/Body/Grid/Level4/Locked",
        "Canvas/LevelSelection/LevelLists/DesertList/Body/Grid/Level5/Locked"]},
      {"click": "text:SNOW"}, {"dump": "snow"},
      {"click": "text:FOREST"}, {"dump": "forest"},
      {"key": "Escape"}, {"frames": 2}, {"dump": "modes", "watch": ["text:MISSIONS", "text:DESERT HUNT"]})", data);
  auto d = r.dumps();
  ASSERT_EQ(d.size(), 4u) << r.out;
  // Packs the three environment flags into one word in the order forest, snow, desert, with a dash
  // for one that is off. "--D" therefore says both that desert is on and that the other two are
  // off, and a failure shows all three at once.
  auto flags = [](const OJson& dump) {
    const OJson& s = dump["state"];
    return std::string(s["Game_Controller_MQ.Forest"] ? "F" : "-") + (s["Game_Controller_MQ.Snow"] ? "S" : "-") +
           (s["Game_Controller_MQ.Desert"] ? "D" : "-");
  };
  // The desert list's refresh sets the forest flag; its own switch clears it.
  EXPECT_EQ(flags(d[0]), "--D");
  EXPECT_EQ(flags(d[1]), "-S-");
  EXPECT_EQ(flags(d[2]), "F--");
  // "Unlocked2" 3: levels 0 to 3 (buttons 1 to 4) open on the desert list.
  const std::string grid = "Canvas/LevelSelection/LevelLists/DesertList/Body/Grid/";
  EXPECT_EQ(d[0]["watch"][grid + "Level4/Locked"]["active"], false);
  EXPECT_EQ(d[0]["watch"][grid + "Level5/Locked"]["active"], true);
  // With "Unlocked" at 10 both cards can be pressed, while a fresh player finds MISSIONS shut.
  EXPECT_EQ(d[3]["watch"]["text:MISSIONS"]["interactable"], true);
  EXPECT_EQ(d[3]["watch"]["text:DESERT HUNT"]["interactable"], true);
}

// What the mode screen calls locked is locked everywhere: a fresh player's
// DESERT tab is shut with the card's note, and MISSIONS is the list of the
// levels after the fifteenth.
TEST(menu_scenario, AFreshPlayersDesertTabIsShutLikeItsModeCard) {
  // The folder is new and no unlock is stored, so the store holds only the consent that kToMenu
  // sets.
  TempDir data;
  GameRun r = play(std::string(kToMenu) + R"(,
      {"click": "text:PLAY"}, {"click": "text:HUNTING"}, {"click": "text:DESERT"},
      {"dump": "fresh", "watch": ["text:DESERT", "text:DESERT HUNT", "text:MISSIONS",
                                  "Canvas/LevelSelection/LevelLists/Chrome/DesertNote",
                                  "Canvas/LevelSelection/LevelLists/ForestList"]})", data);
  auto d = r.dumps();
  ASSERT_EQ(d.size(), 1u) << r.out;
  const OJson& w = d[0]["watch"];
  // The script presses the shut tab all the same. The checks below look at what that press could
  // have changed: the list on show and the desert flag.
  EXPECT_EQ(w["text:DESERT"]["interactable"], false);
  EXPECT_EQ(w["Canvas/LevelSelection/LevelLists/Chrome/DesertNote"]["text"], "WIN FOREST LEVEL 10 TO OPEN");
  EXPECT_EQ(w["Canvas/LevelSelection/LevelLists/ForestList"]["active"], true) << "the press changed nothing";
  EXPECT_EQ(d[0]["state"]["Game_Controller_MQ.Desert"], false);
}

// A player who chained NEXT to mission 20 comes back by the menus: the stored
// unlock survives every list and panel, and mission 20 starts from its button.
TEST(menu_scenario, MissionTwentyIsChosenFromTheMissionsListAndTheUnlockSurvives) {
  // The script opens each environment's level list, picks level 15 and goes as far as the armory
  // before the first dump, since any of these steps might write the unlock. The first Escape goes
  // from the armory back to the level and the second to the mode cards, where MISSIONS is pressed.
  TempDir data;
  GameRun r = play(std::string(kToMenu) + R"(, {"set_store": {"Unlocked": 21}},
      {"click": "text:PLAY"}, {"click": "text:HUNTING"}, {"click": "text:SNOW"}, {"click": "text:DESERT"},
      {"click": "text:FOREST"}, {"click": "text:15"}, {"click": "text:START"}, {"key": "Escape"}, {"frames": 2},
      {"key": "Escape"}, {"frames": 2}, {"dump": "after the level lists"},
      {"click": "text:MISSIONS"}, {"click": "text:21"},
      {"dump": "mission 20", "watch": ["Canvas/LevelSelection/MissionLists/ForestList/Body/Grid/Level22/Locked",
                                       "Canvas/LevelSelection/MissionLists/ForestList/Body/Grid/Level23/Locked"]},
      {"click": "text:START"}, {"click": "text:SELECT"}, {"until_scene": "Game_Play_MQ", "timeout": 30},
      {"until_active": "text:OK", "timeout": 30}, {"dump": "hunt"})", data);
  auto d = r.dumps();
  ASSERT_EQ(d.size(), 3u) << r.out;
  EXPECT_EQ(d[0]["store"]["Unlocked"], 21) << "a level list lowered the stored unlock";
  const std::string grid = "Canvas/LevelSelection/MissionLists/ForestList/Body/Grid/";
  // Grid names count from 1 and level indices from 0. A stored unlock of 21 opens index 21, which
  // is Level22, and leaves index 22, Level23, locked.
  EXPECT_EQ(d[1]["watch"][grid + "Level22/Locked"]["active"], false) << "level index 21 is open";
  EXPECT_EQ(d[1]["watch"][grid + "Level23/Locked"]["active"], true);
  EXPECT_EQ(d[1]["store"]["Unlocked"], 21);
  EXPECT_EQ(d[2]["scene"], "Game_Play_MQ");
  // The button reads 21 and the index is 20, the mission 20 of the test's name. The index must
  // outlast the armory and the change of scene.
  EXPECT_EQ(d[2]["state"]["GlobalScripts.CurrLevelIndex"], 20);
  EXPECT_EQ(d[2]["state"]["Game_Controller_MQ.Forest"], true);
  EXPECT_EQ(d[2]["store"]["Unlocked"], 21);
}

// CONTINUE and NEW GAME show the loading panel and open the staged hunt 10 s
// and 15 s later; NEW GAME starts its missions over.
TEST(menu_scenario, ContinueAndNewGameOpenTheStagedHuntAfterTheirWaits) {
  for (const auto& [label, wait] : {std::pair{"CONTINUE", 10.0}, std::pair{"NEW GAME", 15.0}}) {
    SCOPED_TRACE(label);
    // Each pass gets its own folder, so the mission number one button leaves behind cannot reach
    // the other's run.
    TempDir data;
    // The script waits until half a second before the hunt is due, 9.5 s for CONTINUE and 14.5 s
    // for NEW GAME, and dumps there to show that the menu scene is still up. Only then does it
    // wait for the hunt.
    GameRun r = play(std::string(kToMenu) + R"(, {"set_store": {"CurrentMission": 3}}, {"dump": "menu"},
        {"click": "text:)" + std::string(label) + R"("}, {"seconds": )" + std::to_string(wait - 0.5) + R"(},
        {"dump": "waiting", "watch": ["Canvas/Loading"]},
        {"until_scene": "Game_Play_KV1", "timeout": 5}, {"dump": "staged"})", data);
    auto d = r.dumps();
    ASSERT_EQ(d.size(), 3u) << r.out;
    EXPECT_EQ(d[1]["scene"], "MainMenu_MQ");
    EXPECT_EQ(d[1]["watch"]["Canvas/Loading"]["active"], true);
    EXPECT_EQ(d[2]["scene"], "Game_Play_KV1");
    // Measured from the dump taken just before the click, so the time from launch to the menu is
    // not counted.
    EXPECT_NEAR(d[2]["game_time"].get<double>() - d[0]["game_time"].get<double>(), wait, 0.2);
    // Both passes start from a stored mission 3: CONTINUE keeps it and NEW GAME puts it back to 0.
    // The label is made a std::string because comparing the bare pointers would not compare the
    // text.
    EXPECT_EQ(d[2]["store"]["CurrentMission"], std::string(label) == "NEW GAME" ? 0 : 3);
  }
}

// The control rows keep their state in the store and say it: pressed, each
// flips its key and its words; shown again, they read the store.
TEST(menu_scenario, TheControlRowsKeepTheirStateInTheStoreAndSayIt) {
  TempDir data;
  // One list of paths for both dumps, so the same rows are read before and after the changes.
  const std::string rows = R"(["Canvas/Settings/Card/BulletCamera/Label", "Canvas/Settings/Card/InvertY/Label",
                               "Canvas/Settings/Card/AimMark/Label", "Canvas/Settings/Card/SensitivityLabel",
                               "Canvas/Settings/Card/QualityName"])";
  // Buttons are found by the words they show at that moment, so the last click has to ask for
  // BULLET CAMERA OFF, the text the first click left there. Leaving the settings and opening them
  // again makes the rows show what was stored.
  GameRun r = play(std::string(kToMenu) + R"(, {"click": "text:SETTINGS"}, {"dump": "fresh", "watch": )" + rows + R"(},
      {"click": "text:BULLET CAMERA ON"}, {"click": "text:INVERT Y OFF"}, {"click": "text:AIM MARK GREEN"},
      {"click": "Canvas/Settings/Card/Sensitivity"}, {"click": "Canvas/Settings/Card/Quality"},
      {"key": "Escape"}, {"frames": 2}, {"click": "text:SETTINGS"}, {"dump": "again", "watch": )" + rows + R"(},
      {"click": "text:BULLET CAMERA OFF"}, {"dump": "back on"})", data);
  auto d = r.dumps();
  ASSERT_EQ(d.size(), 3u) << r.out;
  const OJson& fresh = d[0]["watch"];
  EXPECT_EQ(fresh["Canvas/Settings/Card/BulletCamera/Label"]["text"], "BULLET CAMERA ON");
  EXPECT_EQ(fresh["Canvas/Settings/Card/SensitivityLabel"]["text"], "MOUSE SENSITIVITY 100%");
  EXPECT_EQ(fresh["Canvas/Settings/Card/QualityName"]["text"], "HIGH");
  const OJson& store = d[1]["store"];
  // The key stores that the camera is off, so 1 goes with the label OFF and the 0 at the end of
  // the test with ON.
  EXPECT_EQ(store["BulletCameraOff"], 1);
  EXPECT_EQ(store["InvertY"], 1);
  EXPECT_EQ(store["AimMarkColours"], 1);
  // Where the click lands on the slider decides the value, so the test asks only for a step of 25
  // from 25 to 400. The label must then repeat the stored number: 200 would read "MOUSE
  // SENSITIVITY 200%".
  const int percent = store["MouseSensitivity"].get<int>();
  EXPECT_TRUE(percent >= 25 && percent <= 400 && percent % 25 == 0) << percent;
  const OJson& again = d[1]["watch"];
  EXPECT_EQ(again["Canvas/Settings/Card/BulletCamera/Label"]["text"], "BULLET CAMERA OFF");
  EXPECT_EQ(again["Canvas/Settings/Card/InvertY/Label"]["text"], "INVERT Y ON");
  EXPECT_EQ(again["Canvas/Settings/Card/AimMark/Label"]["text"], "AIM MARK CYAN/YELLOW");
  EXPECT_EQ(again["Canvas/Settings/Card/SensitivityLabel"]["text"],
            "MOUSE SENSITIVITY " + std::to_string(percent) + "%");
  // The quality slider's middle is between HIGH and VERY HIGH; its name follows it.
  const std::string quality = again["Canvas/Settings/Card/QualityName"]["text"];
  EXPECT_TRUE(quality == "HIGH" || quality == "VERY HIGH") << quality;
  // The quality level counts from 0, and HIGH is 2 and VERY HIGH is 3. The name and the level must
  // agree whichever side of the middle the click falls on.
  EXPECT_EQ(d[1]["state"]["quality_level"], quality == "HIGH" ? 2 : 3);
  EXPECT_EQ(d[2]["store"]["BulletCameraOff"], 0);
}

// Follows one rifle from the armory into the hunt: bought, still chosen after a step back to the
// level screen, and then held by the player with its own damage.
TEST(menu_scenario, TheArmoryBuysAndSelectsARifle) {
  TempDir data;
  // kToMenu is made a std::string first so that the pieces after it can be joined with +. The
  // quotes around each rifle path sit inside the raw strings on either side of kRifles, and the
  // digit after it is the armory index.
  GameRun r = play(std::string(kToMenu) + R"(, {"set_store": {"Coins": 20000}},
      {"click": "text:PLAY"}, {"click": "text:HUNTING"}, {"click": "text:1"}, {"click": "text:START"},
      {"click": "text:NEXT"}, {"frames": 2}, {"dump": "locked", "watch": ["text:BUY", "Canvas/Armory/Controls/Price"]},
      {"click": "text:BUY"}, {"dump": "bought", "watch": ["text:SELECT", "Canvas/Armory/Coins/Cash", "Canvas/Armory/Purchased"]},
      {"key": "Escape"}, {"frames": 2}, {"dump": "back", "watch": ["text:START"]},
      {"click": "text:START"}, {"click": "text:SELECT"}, {"frames": 3}, {"dump": "hunt start", "watch": ["Canvas/Loading"]},
      {"until_scene": "Game_Play_MQ", "timeout": 30}, {"seconds": 1},
      {"dump": "hunt", "watch": [")" + kRifles + R"(0", ")" + kRifles + R"(1"],
       "fields": [[")" + kRifles + R"(1", "Gun", "Active"], [")" + kRifles + R"(1", "Gun", "BulletDamage"]]})",
                   data);
  auto d = r.dumps();
  ASSERT_EQ(d.size(), 5u) << r.out;
  EXPECT_EQ(d[0]["watch"]["Canvas/Armory/Controls/Price"]["text"], "$15,000");
  EXPECT_EQ(d[0]["state"]["Guns_Selection_MQ.g_no"], 1);
  // The price is taken from the coins: 20000 - 15000 = 5000. The price label groups its thousands
  // with a comma, while the cash label has a space after the sign and no comma.
  EXPECT_EQ(d[1]["store"]["Coins"], 5000);
  EXPECT_EQ(d[1]["store"]["Gun1"], 1);
  EXPECT_EQ(d[1]["watch"]["Canvas/Armory/Coins/Cash"]["text"], "$ 5000");
  EXPECT_EQ(d[1]["watch"]["Canvas/Armory/Purchased"]["active"], true);
  EXPECT_EQ(d[1]["watch"]["text:SELECT"]["active"], true);
  EXPECT_EQ(d[2]["watch"]["text:START"]["active"], true) << "the back key returns to the chosen level";
  // The choice outlives leaving the armory: NEXT is not pressed again on the second visit, yet
  // SELECT takes rifle 1.
  EXPECT_EQ(d[3]["state"]["Guns_Selection_MQ.g_no"], 1);
  EXPECT_EQ(d[3]["watch"]["Canvas/Loading"]["active"], true);
  // The hunt holds the rifle bought and chosen, and fires with its damage.
  EXPECT_EQ(d[4]["state"]["Guns_Selection_MQ.g_no"], 1);
  EXPECT_EQ(d[4]["watch"][std::string(kRifles) + "1"]["active"], true);
  EXPECT_EQ(d[4]["watch"][std::string(kRifles) + "0"]["active"], false);
  // The fields come back in the order the script asked for them, so 0 is Active and 1 is
  // BulletDamage, both of rifle 1.
  EXPECT_EQ(d[4]["fields"][0]["value"], true);
  EXPECT_EQ(d[4]["fields"][1]["value"], 12);
}

TEST(menu_scenario, FromTheHuntHomeLeadsBackToTheMainMenuAtFullSpeed) {
  TempDir data;
  GameRun r = play(std::string(kToMenu) + R"(,
      {"click": "text:PLAY"}, {"click": "text:HUNTING"}, {"click": "text:1"}, {"click": "text:START"},
      {"click": "text:SELECT"}, {"until_scene": "Game_Play_MQ", "timeout": 30},
      {"click": "text:OK"}, {"seconds": 1}, {"click": "text:PAUSE"}, {"frames": 2},
      {"dump": "paused", "watch": ["text:HOME"]},
      {"click": "text:HOME"}, {"until_scene": "MainMenu_MQ", "timeout": 30}, {"seconds": 1},
      {"dump": "menu", "watch": ["text:PLAY"]})",
                   data);
  auto d = r.dumps();
  ASSERT_EQ(d.size(), 2u) << r.out;
  EXPECT_EQ(d[0]["scene"], "Game_Play_MQ");
  // The scale is close to zero but need not be zero, so the test sets an upper limit in place of
  // an exact value.
  EXPECT_LT(d[0]["time_scale"].get<double>(), 0.01) << "the pause all but stops the hunt";
  EXPECT_EQ(d[0]["watch"]["text:HOME"]["active"], true);
  EXPECT_EQ(d[1]["scene"], "MainMenu_MQ");
  EXPECT_EQ(d[1]["watch"]["text:PLAY"]["active"], true) << "the main menu, ready for the next hunt";
  // HOME is pressed while the hunt is paused, so the pause's time scale has to be undone on the
  // way out. If it stayed, the menu would all but stand still.
  EXPECT_EQ(d[1]["time_scale"], 1.0);
  EXPECT_EQ(d[1]["state"]["DamageManager.KilledAnimal"], 0);
}

// The sound and music buttons are found by their words, which change with each press: SOUND ON is
// pressed to mute, and the same button is then SOUND OFF.
TEST(menu_scenario, SettingsToggleTheSoundAndExitYesEndsTheRun) {
  TempDir data;
  GameRun r = play(std::string(kToMenu) + R"(,
      {"click": "text:SETTINGS"}, {"click": "text:SOUND ON"}, {"click": "text:MUSIC ON"},
      {"dump": "muted", "watch": ["text:SOUND OFF", "text:MUSIC OFF"]},
      {"click": "text:SOUND OFF"}, {"key": "Escape"}, {"frames": 2}, {"dump": "back", "watch": ["text:PLAY"]},
      {"click": "text:RATE US"}, {"click": "text:EXIT"}, {"click": "text:NO"}, {"key": "Escape"}, {"frames": 2},
      {"dump": "still here", "watch": ["text:PLAY"]},
      {"click": "text:EXIT"}, {"click": "text:YES"}, {"dump": "quit"}, {"frames": 5}, {"dump": "never"})",
                   data);
  auto d = r.dumps();
  // Five dumps are expected although the last comes after the quit: the script still writes it,
  // and that is what lets the frame check at the end compare the two.
  ASSERT_EQ(d.size(), 5u) << r.out;
  // The flag is true when the sound is off, the reverse of what its name suggests, and the same
  // goes for the music flag.
  EXPECT_EQ(d[0]["state"]["SettingPanel_MQ.issound"], true);
  EXPECT_EQ(d[0]["state"]["audio_paused"], true);
  EXPECT_EQ(d[0]["state"]["SettingPanel_MQ.ismusic"], true);
  EXPECT_EQ(d[0]["watch"]["text:SOUND OFF"]["active"], true) << "the button says what it did";
  EXPECT_EQ(d[0]["watch"]["text:MUSIC OFF"]["active"], true);
  // Only the sound was switched back on, and that alone lifts the audio pause; the music button is
  // left at OFF.
  EXPECT_EQ(d[1]["state"]["audio_paused"], false);
  EXPECT_EQ(d[1]["watch"]["text:PLAY"]["active"], true) << "the back key left the settings";
  EXPECT_TRUE(has_event(d[2], "ad", "exit"));
  EXPECT_TRUE(has_event(d[2], "open_url", std::string(web_page_address(WebPage::StorePage))));
  EXPECT_EQ(d[2]["watch"]["text:PLAY"]["active"], true) << "NO and the back key on the main panel change nothing";
  EXPECT_TRUE(has_event(d[3], "quit", true));
  // The script asks for 5 more frames after YES. An equal frame number in both dumps shows that
  // none of them ran.
  EXPECT_EQ(d[4]["frame"], d[3]["frame"]) << "no frame runs after the quit";
}

}  // namespace
}  // namespace hs::test
