// The executable as testers drive it: scripts on stdin, a temp data folder,
// exit status, standard output holding dump lines only.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/store/progress_store.h"
#include "tests/app/game_process.h"
#include "tests/support/frame_step.h"
#include "tests/support/small_disk.h"

namespace hs::test {
namespace {

using OJson = nlohmann::ordered_json;
// Order counts: the tests compare this list with keys_of() as a vector, so a key that moves fails
// just like one that is missing. "fields" and "counts" are left out because a dump carries them
// only when its step asks for them.
const std::vector<std::string> kDumpKeys = {"label", "frame",  "real_time", "game_time", "time_scale", "scene",
                                            "build_index", "store", "state", "events", "watch"};
// The state keys in the order the dump prints them. A key added to the dump's state needs an entry
// here at the same place.
const std::vector<std::string> kStateKeys = {
    "GlobalScripts.CurrLevelIndex", "GlobalScripts.GameStarted", "GlobalScripts.timeOver",
    "Game_Controller_MQ.Forest",    "Game_Controller_MQ.Desert", "Game_Controller_MQ.Snow",
    "Guns_Selection_MQ.g_no",       "DamageManager.KilledAnimal", "bulletRayHit.brain_s",
    "bulletRayHit.Heart_s",         "bulletRayHit.lung_s",        "bulletRayHit.Bullet_hitted",
    "follow.followChk",             "Gun.camDetachChk",           "SettingPanel_MQ.issound",
    "SettingPanel_MQ.ismusic",      "audio_paused",               "quality_level"};

// Returns the keys in the order they stand in the output, which works because ordered_json keeps
// insertion order; plain nlohmann::json would sort them and hide a change of order.
std::vector<std::string> keys_of(const OJson& j) {
  std::vector<std::string> k;
  for (auto& [key, _] : j.items()) k.push_back(key);
  return k;
}

// One script dumps at each of the three scenes, and the later checks compare the game times of
// those dumps. The launch dump follows a set_store step and still reports frame 0, since neither
// step runs a frame.
TEST(app, LaunchReachesTheMainMenuThroughStartScreenAndSplash) {
  TempDir data;
  GameRun r = run_script(R"({"steps": [
      {"set_store": {"GDPRConsentAd": 1}}, {"dump": "launch"},
      {"until_scene": "Splash", "timeout": 5}, {"dump": "splash"},
      {"until_scene": "MainMenu_MQ", "timeout": 10}, {"dump": "menu"}]})",
                         data.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto d = r.dumps();
  ASSERT_EQ(d.size(), 3u) << r.out;
  // Each dump must have the full set of keys, whichever scene it was taken in.
  for (const OJson& line : d) {
    EXPECT_EQ(keys_of(line), kDumpKeys);
    EXPECT_EQ(keys_of(line["state"]), kStateKeys);
  }
  EXPECT_EQ(d[0]["label"], "launch");
  EXPECT_EQ(d[0]["scene"], "StartScreen");
  EXPECT_EQ(d[0]["build_index"], 0);
  EXPECT_EQ(d[0]["frame"], 0);
  EXPECT_EQ(d[1]["scene"], "Splash");
  EXPECT_EQ(d[1]["build_index"], 2);
  EXPECT_EQ(d[2]["scene"], "MainMenu_MQ");
  EXPECT_EQ(d[2]["build_index"], 1);

  // The start screen hands over after 1 s, the splash 3 s after it starts;
  // each switch lands within a couple of frames of its time.
  const double splash = d[1]["game_time"], menu = d[2]["game_time"];
  EXPECT_GE(splash, 1.0);
  EXPECT_LE(splash, 1.0 + 3 * kDt);
  EXPECT_GE(menu - splash, 3.0 - kDt);
  EXPECT_LE(menu - splash, 3.0 + 3 * kDt);
  // The frame count must follow from the game time at one fixed step per frame. Rounding is needed
  // because the division may land just below a whole number: 239.9999 has to count as 240, where a
  // plain cast would give 239.
  EXPECT_EQ(d[2]["frame"].get<int>(), static_cast<int>(std::lround(menu / kDt)));
  // With the time scale at 1 for the whole run, the two clocks have no reason to part.
  EXPECT_EQ(d[2]["real_time"], d[2]["game_time"]);
  EXPECT_EQ(d[2]["time_scale"], 1.0);
}

// Three processes: the first writes, the second reads in the same folder, the third reads in a
// fresh one. The second shows that the values went through the disk, the third that they belong to
// the data folder and not to some place shared by all runs.
TEST(app, StoreWritesShowInTheDumpAndSurviveTheNextRun) {
  TempDir data;
  GameRun first = run_script(R"({"steps": [{"set_store": {"Coins": 350, "Unlocked": 2}}, {"dump": "a"}]})", data.path());
  ASSERT_EQ(first.exit_code, 0) << first.err;
  auto d1 = first.dumps();
  ASSERT_EQ(d1.size(), 1u);
  // The whole store is compared, so a key that the game wrote on its own account would fail here
  // too.
  EXPECT_EQ(d1[0]["store"], OJson::parse(R"({"Coins": 350, "Unlocked": 2})"));

  GameRun second = run_script(R"({"steps": [{"dump": "b"}]})", data.path());
  ASSERT_EQ(second.exit_code, 0) << second.err;
  auto d2 = second.dumps();
  ASSERT_EQ(d2.size(), 1u);
  EXPECT_EQ(d2[0]["store"], OJson::parse(R"({"Coins": 350, "Unlocked": 2})"));

  TempDir other;
  GameRun fresh = run_script(R"({"steps": [{"dump": "c"}]})", other.path());
  ASSERT_EQ(fresh.dumps().size(), 1u);
  // A fresh store is dumped as an empty object, not as null or a missing key.
  EXPECT_EQ(fresh.dumps()[0]["store"], OJson::object());
}

// The called component sits on an object that is itself inactive: Canvas/GunsLoading reads active
// false in the first dump, and its off() still turns Canvas/GunsDisplay on.
TEST(app, ACallRunsTheOperationAndItsEffectShowsInAWatch) {
  TempDir data;
  GameRun r = run_script(R"({"steps": [
      {"set_store": {"GDPRConsentAd": 1}}, {"until_scene": "MainMenu_MQ", "timeout": 10},
      {"dump": "before", "watch": ["Canvas/GunsDisplay", "Canvas/GunsLoading", "Canvas/Nothing"]},
      {"call": "Canvas/GunsLoading", "component": "LoadingForgunselection", "method": "off"},
      {"dump": "after", "watch": ["Canvas/GunsDisplay", "Canvas/GunsLoading"]}]})",
                         data.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto d = r.dumps();
  ASSERT_EQ(d.size(), 2u);
  // Watching a path that leads nowhere is no failure. It gives an entry with "exists" false and no
  // other members, whereas a call on such a path ends the run with exit 3.
  EXPECT_EQ(d[0]["watch"], OJson::parse(R"({
      "Canvas/GunsDisplay": {"exists": true, "active": false, "position": [0.0, 0.0, 0.0]},
      "Canvas/GunsLoading": {"exists": true, "active": false, "position": [0.0, 0.0, 0.0]},
      "Canvas/Nothing": {"exists": false}})"));
  EXPECT_EQ(d[1]["watch"]["Canvas/GunsDisplay"]["active"], true);
  EXPECT_EQ(d[1]["watch"]["Canvas/GunsLoading"]["active"], false);
  EXPECT_EQ(d[1]["frame"], d[0]["frame"]) << "a call runs no frame";
}

// The script mixes frames, seconds, key and look input, and watches by path, tag and type, so that
// a difference in any of these between two runs would show.
TEST(app, SameScriptAndSeedGiveTheSameOutputByteForByte) {
  const std::string script = R"({"steps": [
      {"set_store": {"GDPRConsentAd": 1}}, {"frames": 30}, {"key": "R"}, {"look": [4, -2]}, {"dump": "a", "watch": ["StartScreen"]},
      {"seconds": 2.5}, {"dump": "b", "watch": ["tag:Untagged", "type:first_scene"]},
      {"until_scene": "MainMenu_MQ", "timeout": 10}, {"dump": "c"}]})";
  // Each run needs its own folder: in a shared one the second run would start with the store the
  // first left behind.
  TempDir d1, d2;
  GameRun a = run_script(script, d1.path(), {"--seed", "42"});
  GameRun b = run_script(script, d2.path(), {"--seed", "42"});
  ASSERT_EQ(a.exit_code, 0) << a.err;
  ASSERT_EQ(b.exit_code, 0) << b.err;
  // Without this count, two runs that printed nothing would pass as equal.
  EXPECT_EQ(a.dumps().size(), 3u);
  // The raw text is compared rather than the parsed dumps, so the formatting of numbers counts as
  // well.
  EXPECT_EQ(a.out, b.out);
}

TEST(app, GameLogLinesGoToStderrAndIntoTheNextDumpOnly) {
  // Fixture content whose start screen asks for a scene the table lacks.
  TempDir data;
  const std::string content = std::string(HS_SOURCE_DIR) + "/tests/app/fixtures/logging_content";
  // The seconds step gives the start screen time to ask for scene 7. The two dumps then follow
  // each other with no frame between them, so nothing new can be logged before the second.
  GameRun r = run_script(R"({"steps": [{"seconds": 1.5}, {"dump": "a"}, {"dump": "b"}]})", data.path(), {"--verbose"},
                         {"HUNTSCOPE_CONTENT=" + content});
  // A scene that cannot be loaded during play is only logged and the run ends normally, unlike a
  // broken scene in the table, which stops the launch with exit 1.
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto d = r.dumps();
  ASSERT_EQ(d.size(), 2u) << "stdout holds the dump lines and nothing else:\n" << r.out;
  ASSERT_EQ(d[0]["events"].size(), 1u);
  // The text is taken from the dump and then looked for on standard error, so both places must
  // carry the same words.
  const std::string line = d[0]["events"][0]["log"];
  EXPECT_NE(line.find("cannot load scene 7"), std::string::npos) << line;
  EXPECT_NE(r.err.find(line), std::string::npos) << "log lines are echoed on stderr with --verbose";
  EXPECT_EQ(d[1]["events"], OJson::array()) << "a dump drains the events";
  EXPECT_EQ(d[1]["scene"], "StartScreen");
}

TEST(app, ClicksFindButtonsByTheirLabelsAndGoThroughTheWidgets) {
  TempDir data;
  const std::string content = std::string(HS_SOURCE_DIR) + "/tests/app/fixtures/widget_content";
  const std::vector<std::string> env = {"HUNTSCOPE_CONTENT=" + content};
  // Clicking a locked button counts as a step carried out: the script goes on and the status text
  // stays "waiting". The second click then shows that the same route does run a button that is not
  // locked.
  GameRun r = run_script(R"({"steps": [{"frames": 2},
      {"click": "text:locked"}, {"dump": "locked", "watch": ["Canvas/Status", "Canvas/Locked"]},
      {"click": "text:go"}, {"dump": "go", "watch": ["Canvas/Status", "Canvas/Go"]}]})",
                         data.path(), {}, env);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto d = r.dumps();
  ASSERT_EQ(d.size(), 2u) << r.out;
  EXPECT_EQ(d[0]["watch"]["Canvas/Status"]["text"], "waiting") << "a locked button runs nothing";
  EXPECT_EQ(d[0]["watch"]["Canvas/Locked"]["interactable"], false);
  EXPECT_EQ(d[1]["watch"]["Canvas/Status"]["text"], "clicked");
  EXPECT_EQ(d[1]["watch"]["Canvas/Go"]["interactable"], true);

  // The hidden button's label is no match: a hidden widget cannot be clicked.
  GameRun hidden = run_script(R"({"steps": [{"frames": 1}, {"click": "text:HIDDEN"}]})", data.path(), {}, env);
  EXPECT_EQ(hidden.exit_code, 3);
  EXPECT_NE(hidden.err.find("text:HIDDEN"), std::string::npos) << hidden.err;
}

TEST(app, ScriptFromAFileWorksLikeStdin) {
  TempDir data;
  const auto file = data.path() / "script.json";
  std::ofstream(file) << R"({"steps": [{"frames": 3}, {"dump": "f"}]})";
  // Uses run_game() directly because run_script() always passes "--script -". The "store" folder
  // does not exist yet, so the run has to make it.
  GameRun r = run_game({"--headless", "--script", file.string(), "--data-dir", (data.path() / "store").string(),
                        "--dt", "0.25"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  ASSERT_EQ(r.dumps().size(), 1u);
  EXPECT_EQ(r.dumps()[0]["frame"], 3);
  // Three frames of 0.25 s add up to 0.75 exactly in binary floating point, which is why a plain
  // equality will do. A step such as 0.1 would need a tolerance.
  EXPECT_EQ(r.dumps()[0]["real_time"], 0.75);
  EXPECT_TRUE(std::filesystem::exists(data.path() / "store" / "progress.db")) << "--data-dir is created";
}

TEST(app, AReadOnlyDataFolderSaysProgressIsKeptInMemoryOnly) {
  // A read-only mount: file modes would not stop the superuser CI runs as.
  std::string why;
  // No disk means that this machine cannot provide one; the test is then skipped with the reason
  // left in `why`.
  auto disk = SmallDisk::make(1024 * 1024, why);
  if (!disk) GTEST_SKIP() << why;
  ASSERT_TRUE(disk->make_read_only(why)) << why;
  GameRun r = run_script(R"({"steps": [{"set_store": {"Coins": 5}}, {"dump": "d"}]})", disk->path());
  // A folder that cannot be written to is no reason to refuse the launch: the game warns and runs
  // on. A folder that cannot be used at all ends with exit 2 instead.
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("progress is kept in memory only"), std::string::npos) << r.err;
  ASSERT_EQ(r.dumps().size(), 1u);
  EXPECT_EQ(r.dumps()[0]["store"]["Coins"], 5) << "the game plays on with the store in memory";
}

// Every way the store ends up in memory only is told on the main menu,
// in plain words, once a launch.
TEST(app, TheMainMenuSaysWhenProgressIsNotBeingSaved) {
  struct Case {
    const char* name;
    // The message on the card must begin with these words; more text follows them.
    const char* says;  // empty: no notice
  };
  const Case cases[] = {
      {"saving", ""},
      {"read-only folder", "The folder of your saved game cannot be written to."},
      {"full disk", "The disk is full."},
      {"newer store", "Your saved game comes from a newer version of huntscope."},
      {"second copy", "Another copy of huntscope is running"},
  };
  for (const Case& c : cases) {
    // This flag decides three things below: whether the script clicks Close, whether the card is
    // expected in the first dump, and whether its message is read.
    const bool told = *c.says != '\0';
    // The Close click is put in only when a notice is expected, since clicking a hidden widget
    // would end the run with exit 3. Loading the menu a second time checks that the notice belongs
    // to the launch and not to the scene.
    const std::string script = std::string(R"({"steps": [{"set_store": {"GDPRConsentAd": 1}},
        {"until_scene": "MainMenu_MQ", "timeout": 20}, {"frames": 2},
        {"dump": "first", "watch": ["Canvas/SavingNotice/Card"],
         "fields": [["Canvas/SavingNotice/Card/Message", "TextLabel", "text"]]},)") +
                               (told ? R"({"click": "Canvas/SavingNotice/Card/Close"},)" : "") +
                               R"({"frames": 1}, {"dump": "closed", "watch": ["Canvas/SavingNotice/Card"]},
        {"load_scene": "MainMenu_MQ"}, {"frames": 2}, {"dump": "again", "watch": ["Canvas/SavingNotice/Card"]}]})";
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    std::string why;
    std::unique_ptr<SmallDisk> disk;
    // In the "second copy" case the test process itself is the first copy. The store has to stay
    // open in this pointer until run_script() has returned, or the game would find the folder free
    // and show no notice.
    std::unique_ptr<ProgressStore> holder;
    TempDir plain;
    // The cases that need a special disk replace this path; the others use the plain temporary
    // folder.
    std::filesystem::path data = plain.path();
    if (name == "read-only folder" || name == "full disk") {
      disk = SmallDisk::make(256 * 1024, why);
      if (!disk) GTEST_SKIP() << why;
      data = disk->path();
      if (name == "full disk") disk->fill();
      if (name == "read-only folder") {
        ASSERT_TRUE(disk->make_read_only(why)) << why;
      }
    } else if (name == "newer store") {
      // Opening the store and dropping it at once leaves a proper database file, closed again
      // before SQLite opens it directly. Raising user_version to 99 is then the only thing that
      // sets it apart from one the game made itself.
      ProgressStore::open(data / "progress.db").reset();
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open((data / "progress.db").c_str(), &db), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    } else if (name == "second copy") {
      holder = ProgressStore::open(data / "progress.db");
    }
    GameRun r = run_script(script, data);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto d = r.dumps();
    ASSERT_EQ(d.size(), 3u) << r.out;
    // The card exists in the "saving" case too; it is just not active there.
    EXPECT_EQ(d[0]["watch"]["Canvas/SavingNotice/Card"]["active"], told) << r.err;
    if (told) {
      const std::string words = d[0]["fields"][0]["value"];
      // The beginning names the cause, which differs from case to case; the warning about what
      // will be lost is common to all of them.
      EXPECT_TRUE(words.starts_with(c.says)) << words;
      EXPECT_NE(words.find("lost when the game closes"), std::string::npos) << words;
    }
    // Holds for the "saving" case as well, where the card was never shown and nothing was clicked.
    EXPECT_EQ(d[1]["watch"]["Canvas/SavingNotice/Card"]["active"], false) << "OK puts it away";
    EXPECT_EQ(d[2]["watch"]["Canvas/SavingNotice/Card"]["active"], false) << "told once a launch";
  }
}

// The data folder alone on a disk of 256 KB and the cache folder on a
// small one of its own: the hunt's navigation mesh (about 1 MB) fits in
// neither, and the saves go on all the same, session after session.
TEST(app, ASmallDiskKeepsTheSavesAndNoPartOfACache) {
  std::string why;
  auto data = SmallDisk::make(256 * 1024, why);
  // The second disk is tried only if the first was made, so `why` keeps the reason of the one that
  // failed, and a single check of `cache` covers both.
  auto cache = data ? SmallDisk::make(512 * 1024, why) : nullptr;
  if (!cache) GTEST_SKIP() << why;
  // Sends the cache to the second disk. Without this the game would use the caller's own cache
  // folder, and the mesh could well fit there.
  const std::vector<std::string> env{"XDG_CACHE_HOME=" + cache->path().string()};
  for (int session = 1; session <= 2; ++session) {
    SCOPED_TRACE("session " + std::to_string(session));
    // The dump comes before the store is written, so it shows what the previous session left and
    // not what this one sets.
    GameRun r = run_script(R"({"steps": [{"load_scene": "Game_Play_MQ"}, {"until_scene": "Game_Play_MQ", "timeout": 30},
                                         {"frames": 120}, {"dump": "before"},
                                         {"set_store": {"Coins": )" + std::to_string(100 * session) + R"(}}]})",
                           data->path(), {}, env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(r.dumps().size(), 1u);
    // Session 1 finds no coins, reads the fallback 0 = 100 * (1 - 1) and stores 100; session 2
    // must then find 100 = 100 * (2 - 1).
    EXPECT_EQ(r.dumps()[0]["store"].value("Coins", 0), 100 * (session - 1)) << "the last session's coins are there";
    // The game prints these words when it gives up on the disk, so their absence shows that the
    // store was still being saved.
    EXPECT_EQ(r.err.find("memory only"), std::string::npos) << r.err;
    // A file that did not fit must not leave its unfinished part behind, where it would take room
    // from the saves. Both disks are searched, folders within folders included.
    for (const auto& disk : {data.get(), cache.get()})
      for (const auto& entry : std::filesystem::recursive_directory_iterator(disk->path()))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
    EXPECT_FALSE(std::filesystem::exists(data->path() / "navcache")) << "no cache beside the saves";
  }
}

TEST(app, ADataFolderThatCannotBeUsedIsABadCommandLine) {
  TempDir data;
  // Two links that point at each other, so following either one never arrives anywhere. The first
  // can be made before its target exists, because a link stores only the path.
  std::filesystem::create_directory_symlink(data.path() / "loop_b", data.path() / "loop_a");
  std::filesystem::create_directory_symlink(data.path() / "loop_a", data.path() / "loop_b");
  std::ofstream(data.path() / "a_file") << "x";
  struct Case {
    const char* name;
    std::filesystem::path dir;
    const char* said;
  };
  // Each case fails for a different reason in the file system, and the system's own words for it
  // must reach the user. Names are limited to 255 bytes on the usual Linux file systems, so 256 is
  // the shortest that fails.
  std::vector<Case> cases = {
      {"a name part of 256 bytes", data.path() / std::string(256, 'n'), "File name too long"},
      {"a symlink loop", data.path() / "loop_a" / "saves", "Too many levels of symbolic links"},
      {"a file in the way", data.path() / "a_file" / "saves", "Not a directory"},
  };
  TempDir locked;
  // The superuser passes permission checks, so this case would not fail for root and is added for
  // ordinary users only.
  if (geteuid() != 0) {
    // Without the right to search the folder, a path such as "saves" inside it cannot be reached,
    // whether it exists or not.
    std::filesystem::permissions(locked.path(), std::filesystem::perms::none);
    cases.push_back({"a folder the user cannot enter", locked.path() / "saves", "Permission denied"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The windowed start must refuse the folder with the same words as the headless one. DISPLAY
    // is overridden there, so the run does not depend on the caller's screen.
    for (const bool headless : {true, false}) {
      GameRun r = headless ? run_script(R"({"steps": [{"dump": "x"}]})", c.dir)
                           : run_game({"--data-dir", c.dir.string()}, "", {"DISPLAY="});
      EXPECT_EQ(r.exit_code, 2) << r.err;
      // Standard error is compared as a whole, so a second line, such as a complaint about the
      // display, would fail the test.
      EXPECT_EQ(r.err, "huntscope: --data-dir " + c.dir.string() + ": cannot use it as the data folder: " + c.said +
                           "\n");
      EXPECT_EQ(r.out, "");
    }
  }
}

// Both mistakes count as a bad command line, exit 2, but each has its own message, so that the
// user can tell a wrong path from a path to the wrong kind of thing.
TEST(app, AScriptThatIsAFolderOrMissingSaysSo) {
  TempDir data;
  const auto missing = data.path() / "missing.json";
  GameRun r = run_game({"--headless", "--script", missing.string(), "--data-dir", data.path().string()});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("cannot read the script " + missing.string() + ": no such file"), std::string::npos) << r.err;
  // Opening a folder for reading can succeed on Linux and fail only at the first read, so a failed
  // open alone would not catch this case.
  r = run_game({"--headless", "--script", data.path().string(), "--data-dir", data.path().string()});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("it is a folder; --script takes a JSON file"), std::string::npos) << r.err;
}

// Developer's shortcuts past the menus: state written as the menus would,
// a scene opened from the table, fields of components read back.
TEST(app, StateScenesAndFieldsThroughTheGame) {
  TempDir data;
  // The until_state step has a timeout of 0 and passes because set_state has already taken effect;
  // no frame runs, and the first dump still reads frame 0. The load_scene step is used with a
  // scene's name and with its number.
  GameRun r = run_script(R"({"steps": [
      {"set_state": {"GlobalScripts.CurrLevelIndex": 13, "Game_Controller_MQ.Snow": true}},
      {"until_state": {"GlobalScripts.CurrLevelIndex": 13}, "timeout": 0},
      {"dump": "start", "fields": [["Canvas/Studio", "TextLabel", "text"], ["StartScreen", "StartScreen", "next_scene"],
                                   ["Canvas/Studio", "WidgetRect", "size"]]},
      {"load_scene": "MainMenu_MQ"}, {"frames": 1}, {"dump": "menu", "watch": ["text:forest \u00b7 snow \u00b7 desert"]},
      {"load_scene": 2}, {"frames": 1}, {"dump": "splash"}]})",
                         data.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto d = r.dumps();
  ASSERT_EQ(d.size(), 3u) << r.out;
  EXPECT_EQ(d[0]["frame"], 0);
  EXPECT_EQ(d[0]["state"]["GlobalScripts.CurrLevelIndex"], 13);
  EXPECT_EQ(d[0]["state"]["Game_Controller_MQ.Snow"], true);
  // The fields come back in the order asked for, each with its path, and each value keeps its own
  // JSON type: a string, a number, and an array for the two-part size.
  EXPECT_EQ(d[0]["fields"], OJson::parse(R"([
      {"path": "Canvas/Studio", "component": "TextLabel", "field": "text", "value": "huntscope studio"},
      {"path": "StartScreen", "component": "StartScreen", "field": "next_scene", "value": 2},
      {"path": "Canvas/Studio", "component": "WidgetRect", "field": "size", "value": [0.0, 80.0]}])"));
  EXPECT_EQ(d[1]["scene"], "MainMenu_MQ");
  EXPECT_EQ(d[1]["frame"], 1) << "the load lands at the end of the next frame, past the start screen and splash";
  EXPECT_EQ(d[1]["state"]["GlobalScripts.CurrLevelIndex"], 13) << "statics cross the scene change";
  // Here the compiler turns the escape into the dot character. In the raw string of the script it
  // stays as written and the JSON parser decodes it, so both arrive at the same key.
  EXPECT_EQ(d[1]["watch"]["text:forest \u00b7 snow \u00b7 desert"]["exists"], true) << "the subtitle, as a player reads it";
  EXPECT_EQ(d[2]["scene"], "Splash");
  EXPECT_EQ(d[2]["build_index"], 2);
  EXPECT_FALSE(d[1].contains("fields")) << "fields only when asked for";
}

// A dump can count the live objects and handles, which is how a soak sees a
// leak: a scene loaded again holds as many of each as the first time.
TEST(app, CountsOfObjectsAndHandlesComeBackToTheirValueWhenASceneIsLoadedAgain) {
  TempDir data;
  // A load lands at the end of the next frame, so a dump taken right after load_scene would still
  // count the old scene. Two frames put each count within the new one.
  GameRun r = run_script(R"({"steps": [
      {"load_scene": "MainMenu_MQ"}, {"frames": 2}, {"dump": "first", "counts": true},
      {"load_scene": "Splash"}, {"frames": 2}, {"dump": "other", "counts": true},
      {"load_scene": "MainMenu_MQ"}, {"frames": 2}, {"dump": "again", "counts": true}, {"dump": "plain"}]})",
                         data.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto d = r.dumps();
  ASSERT_EQ(d.size(), 4u);
  const OJson& first = d[0]["counts"];
  EXPECT_GT(first["objects"].get<int>(), 10);
  EXPECT_GT(first["handles"].get<int>(), first["objects"].get<int>()) << "components have handles too";
  // Guards the comparison below: if the count never moved, the first and third dumps would agree
  // whatever the loads did.
  EXPECT_NE(d[1]["counts"]["objects"], first["objects"]) << "another scene, another count";
  // Compares objects and handles together. A single object or handle left over from either load in
  // between would make the third dump differ.
  EXPECT_EQ(d[2]["counts"], first);
  EXPECT_FALSE(d[3].contains("counts")) << "counts only when asked for";
  // "counts" must be a boolean: the number 1 makes the script malformed, which is exit 2, and is
  // not taken for true.
  EXPECT_EQ(run_script(R"({"steps": [{"dump": "x", "counts": 1}]})", data.path()).exit_code, 2);
}

// Every scene of the table is checked at launch: a fault in a later scene
// or a template it names stops the game at once with exit 1, naming the
// file, the object and the field, before scene 0 opens.
TEST(app, ABrokenLaterSceneStopsTheLaunch) {
  struct Case {
    const char* later;     // the second scene's objects
    const char* template_; // templates/t.json
    std::vector<std::string> expect;
  };
  // The faults, in order: a field the component does not have, a value of the wrong type, a
  // reference to an object that is not there, and an unknown component inside a template. An
  // object lower in the tree is named by its full path, as in 'Menu/Panel'.
  const Case cases[] = {
      {R"([{"name": "Menu", "children": [{"name": "Panel", "components": [{"type": "StartScreen", "next_scene": 1, "nxt": 2}]}]}])",
       "", {"scene 1 \"Later\" is broken", "scenes/later.json: object 'Menu/Panel': component 'StartScreen' field 'nxt': no such field"}},
      {R"([{"name": "Menu", "components": [{"type": "StartScreen", "image_seconds": "long"}]}])",
       "", {"object 'Menu': component 'StartScreen' field 'image_seconds': expected a number"}},
      {R"([{"name": "Menu", "components": [{"type": "LoadingForgunselection", "GunsObject": "Menu/Nope"}]}])",
       "", {"field 'GunsObject': no object at \"Menu/Nope\""}},
      {R"([{"name": "Menu", "components": [{"type": "LoadingForgunselection", "GunsObject": {"template": "templates/t.json"}}]}])",
       R"({"name": "Rifle", "components": [{"type": "Rifle"}]})",
       {"template \"templates/t.json\"", "templates/t.json: object 'Rifle': component 'Rifle': no such component class"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.later);
    TempDir content;
    std::filesystem::create_directories(content.path() / "scenes");
    std::filesystem::create_directories(content.path() / "templates");
    std::ofstream(content.path() / "scenes.json")
        << R"({"scenes": [{"index": 0, "name": "First", "file": "scenes/first.json"},
                          {"index": 1, "name": "Later", "file": "scenes/later.json"}]})";
    // Scene 0 is kept sound, so a stop at launch can only come from the later scene or its
    // template.
    std::ofstream(content.path() / "scenes/first.json") << R"({"objects": [{"name": "A"}]})";
    // The case gives only the list of objects; this wraps it into a complete scene file.
    std::ofstream(content.path() / "scenes/later.json") << std::string(R"({"objects": )") + c.later + "}";
    std::ofstream(content.path() / "templates/t.json") << c.template_;
    TempDir data;
    GameRun r = run_script(R"({"steps": [{"dump": "never"}]})", data.path(), {},
                           {"HUNTSCOPE_CONTENT=" + content.path().string()});
    EXPECT_EQ(r.exit_code, 1);
    // The script asks for a dump at once, so an empty output shows that the launch stopped before
    // the first step.
    EXPECT_EQ(r.out, "");
    for (const std::string& s : c.expect) EXPECT_NE(r.err.find(s), std::string::npos) << r.err;
  }
}

// The shipped content, each entry a link, with one file replaced (or taken
// away when `bytes` is empty).
void content_with(const std::filesystem::path& into, const std::string& rel, const std::string& bytes) {
  namespace fs = std::filesystem;
  // `rel` must be one folder and a file name, such as "fonts/DejaVuSans.ttf". With a deeper path
  // no entry of the content folder would equal `folder`, its top folder would be linked whole, and
  // the changes below would reach the shipped files.
  const fs::path shipped = fs::path(HS_SOURCE_DIR) / "content";
  const fs::path folder = fs::path(rel).parent_path();
  // Every entry but the folder of `rel` is linked as it stands. For "fonts/DejaVuSans.ttf" that
  // links models and materials whole and leaves out fonts, which is made as a real folder next.
  for (const auto& e : fs::directory_iterator(shipped))
    if (e.path().filename() != folder) fs::create_directory_symlink(e.path(), into / e.path().filename());
  fs::create_directories(into / folder);
  for (const auto& e : fs::directory_iterator(shipped / folder)) fs::create_symlink(e.path(), into / folder / e.path().filename());
  // The link has to go before the new file is written: writing through it would overwrite the
  // shipped file. Removing it deletes only the link.
  fs::remove(into / rel);
  if (!bytes.empty()) std::ofstream(into / rel, std::ios::binary) << bytes;
}

TEST(app, ABrokenFontPictureMaterialOrModelStopsTheLaunch) {
  struct Case {
    const char* file;
    std::string bytes;  // empty: the file is missing
    const char* said;
  };
  // The font appears twice because a missing and an unreadable file must give the same opening
  // words. The picture starts with a PNG signature, so it looks right until it is decoded; the
  // second material is valid JSON but names a picture that does not exist, and the message blames
  // the material.
  const Case cases[] = {
      {"fonts/DejaVuSans.ttf", "", "font fonts/DejaVuSans.ttf is missing or broken: "},
      {"fonts/DejaVuSans.ttf", "not a font at all", "font fonts/DejaVuSans.ttf is missing or broken: "},
      {"models/palette.png", "\x89PNG\r\n\x1a\n but cut short", "picture models/palette.png is broken: "},
      {"materials/bark.json", R"({"color": [1, 0.5]})", "material materials/bark.json is broken: "},
      {"materials/palette.json", R"({"texture": "models/no_such.png"})", "material materials/palette.json is broken: "},
      {"models/rock.model.json", R"({"format": "huntscope-model", "version": 1, "lods": [{"indices": [0, 1, 2]}]})",
       "model models/rock.model.json is broken: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.bytes.empty() ? " missing" : " broken"));
    TempDir content, data;
    content_with(content.path(), c.file, c.bytes);
    GameRun r = run_script(R"({"steps": [{"dump": "never"}]})", data.path(), {},
                           {"HUNTSCOPE_CONTENT=" + content.path().string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    // Only the opening is fixed: it names the kind of file and its path. The reason after the
    // colon is left free.
    EXPECT_TRUE(r.err.starts_with("huntscope: " + std::string(c.said))) << r.err;
    // Counting the line ends shows that one broken file gives one message, with no further errors
    // following from it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line:\n" << r.err;
  }
}

TEST(app, AMaterialThatFailsAtRunTimeIsToldOnce) {
  TempDir data;
  const std::string content = std::string(HS_SOURCE_DIR) + "/tests/app/fixtures/material_content";
  GameRun r = run_script(R"({"steps": [{"frames": 2}, {"dump": "painted"}]})", data.path(), {"--verbose"},
                         {"HUNTSCOPE_CONTENT=" + content});
  // A material name that turns out to be unknown while the game runs does not stop it, unlike a
  // material file that is broken at launch.
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto d = r.dumps();
  ASSERT_EQ(d.size(), 1u);
  const OJson& events = d[0]["events"];
  ASSERT_EQ(events.size(), 1u) << "four objects use it, one line tells it: " << events;
  EXPECT_NE(events[0]["log"].get<std::string>().find("no material \"no_such_paint\""), std::string::npos) << events;
  // With --verbose the log is echoed on standard error, so the single event must show there as a
  // single line too.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// Malformed scripts stop before the game starts: exit 2, nothing on stdout
// (even the dump steps ahead of the bad one never run), the step named.
TEST(app, MalformedScriptsExit2NamingTheStep) {
  struct Case {
    const char* script;
    std::vector<std::string> expect;  // substrings of stderr
  };
  // Steps are counted from 0, so a fault in the second entry is reported as "step 1". The first
  // case is not JSON at all, so no step can be named for it.
  const Case cases[] = {
      {"{\"steps\": [{\"dump\": \"a\"}", {"not valid JSON"}},
      {R"({"steps": [{"dump": "a"}, {"jump": 3}]})", {"step 1", "unknown step key \"jump\""}},
      {R"({"steps": [{"dump": "a"}, {"frames": 1}, {"until_scene": "MainMenu_MQ"}]})", {"step 2", "timeout"}},
      {R"({"steps": [{"dump": "a"}, {"frames": "ten"}]})", {"step 1", "frames", "whole number"}},
      {R"({"steps": [{"dump": "a"}, {"call": "X", "component": "Y", "method": "z", "arg": [1]}]})",
       {"step 1", "arg"}},
      {R"({"steps": [{"dump": "a"}, {"key": "NoSuchKey"}]})", {"step 1", "NoSuchKey"}},
      {R"({"steps": [{"dump": "a", "watch": "Canvas"}]})", {"step 0", "watch"}},
      {R"({"steps": [{"dump": "a"}, {"set_state": {"GlobalScripts.Level": 1}}]})", {"step 1", "unknown state key"}},
      {R"({"steps": [{"dump": "a"}, {"axis": {"horizontal": 1}}]})", {"step 1", "unknown axis \"horizontal\""}},
  };
  TempDir data;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    GameRun r = run_script(c.script, data.path());
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    for (const std::string& s : c.expect) EXPECT_NE(r.err.find(s), std::string::npos) << r.err;
  }
}

// A script that never ends is not read to the end of memory.
TEST(app, ScriptsLargerThan64MegabytesAreRefused) {
  TempDir data;
  // /dev/zero has no end and reports no size, so the limit can only take hold while the script is
  // being read, not by asking for the length beforehand.
  GameRun r = run_game({"--headless", "--script", "/dev/zero", "--data-dir", data.path().string()});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("the script /dev/zero is larger than 64 MB"), std::string::npos) << r.err;
}

// Steps that cannot be carried out: exit 3 naming the step and why; the
// dumps before it are printed, nothing after.
TEST(app, StepsThatCannotBeCarriedOutExit3) {
  struct Case {
    const char* step;
    std::vector<std::string> expect;
  };
  // Each of these is well-formed and passes the check of the script; it fails only when it is
  // carried out. That is why they end with exit 3 and not 2. Every message names step 2, since two
  // steps run ahead of the case.
  const Case cases[] = {
      {R"({"call": "Canvas/Nope", "component": "LoadingForgunselection", "method": "off"})",
       {"step 2", "no object at \"Canvas/Nope\""}},
      {R"({"call": "Canvas/GunsLoading", "component": "Gun", "method": "off"})", {"step 2", "no component Gun"}},
      {R"({"call": "Canvas/GunsLoading", "component": "LoadingForgunselection", "method": "fire"})",
       {"step 2", "no operation \"fire\""}},
      {R"({"until_active": "Canvas/GunsDisplay", "timeout": 1})", {"step 2", "timed out", "Canvas/GunsDisplay"}},
      {R"({"until_scene": "Game_Play_MQ", "timeout": 0.5})", {"step 2", "timed out", "Game_Play_MQ"}},
      {R"({"click": "Backdrop/Trees"})", {"step 2", "not a widget"}},
      {R"({"click": "text:YES"})", {"step 2", "no object at \"text:YES\""}},
      {R"({"aim_at": "Backdrop/MenuCamera"})", {"step 2", "at the view camera's position"}},
      {R"({"screenshot": "menu.png"})", {"step 2 (screenshot)", "headless run draws nothing"}},
      {R"({"load_scene": "Game_Play_Nowhere"})", {"step 2 (load_scene)", "no scene \"Game_Play_Nowhere\""}},
      {R"({"until_state": {"GlobalScripts.GameStarted": true}, "timeout": 0.5})",
       {"step 2 (until_state)", "timed out", "(now {\"GlobalScripts.GameStarted\":false})"}},
      {R"({"dump": "f", "fields": [["Canvas/GunsLoading", "TextLabel", "text"]]})",
       {"step 2 (dump)", "has no component TextLabel"}},
  };
  TempDir data;
  // The privacy notice was agreed to on an earlier launch.
  ASSERT_EQ(run_script(R"({"steps": [{"set_store": {"GDPRConsentAd": 1}}]})", data.path()).exit_code, 0);
  // The runs share one folder, in which the consent is already stored, so the scripts need no
  // set_store step of their own and the tested step stays at index 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // The case sits between two dumps. "menu" must be printed and "never" must not, so exactly one
    // line of output shows that the run stopped at the step in between.
    const std::string script = std::string(R"({"steps": [{"until_scene": "MainMenu_MQ", "timeout": 10}, {"dump": "menu"}, )") +
                               c.step + R"(, {"dump": "never"}]})";
    GameRun r = run_script(script, data.path());
    EXPECT_EQ(r.exit_code, 3);
    auto d = r.dumps();
    ASSERT_EQ(d.size(), 1u) << r.out;
    EXPECT_EQ(d[0]["label"], "menu");
    for (const std::string& s : c.expect) EXPECT_NE(r.err.find(s), std::string::npos) << r.err;
  }
}

TEST(app, DebugLinesReachStandardErrorOnlyWhenVerbose) {
  TempDir data;
  // With the Forest flag set, loading Game_Play_MQ logs the one line "Forest" that both runs look
  // for.
  const std::string script = R"({"steps": [{"set_state": {"Game_Controller_MQ.Forest": true}},
                                           {"load_scene": "Game_Play_MQ"}, {"frames": 3}, {"dump": "d"}]})";
  for (const bool verbose : {false, true}) {
    SCOPED_TRACE(verbose ? "--verbose" : "quiet");
    GameRun r = run_script(script, data.path(), verbose ? std::vector<std::string>{"--verbose"} : std::vector<std::string>{});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(r.dumps().size(), 1u);
    EXPECT_EQ(r.dumps()[0]["events"], OJson::parse(R"([{"log": "Forest"}])")) << "the dump carries them either way";
    // Comparing with `verbose` checks both directions at once: the line must be there with the
    // option and must be absent without it.
    EXPECT_EQ(r.err.find("Forest\n") != std::string::npos, verbose) << r.err;
  }
}

// Help and version are asked for by their long and short options, and the short one must print
// exactly the same text. The rest of the test is a table of command lines that must be refused.
TEST(app, HelpAndBadCommandLines) {
  GameRun help = run_game({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  // Help that was asked for goes to standard output with exit 0, and standard error stays empty; a
  // bad command line does the reverse.
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  EXPECT_NE(help.out.find("--script"), std::string::npos);
  EXPECT_EQ(help.err, "");
  GameRun short_help = run_game({"-h"});
  EXPECT_EQ(short_help.exit_code, 0);
  EXPECT_EQ(short_help.out, help.out);
  for (const char* control : {"Mouse", "Keys", "Gamepad", "Touch screen", "R reloads", "right trigger fires"})
    EXPECT_NE(help.out.find(control), std::string::npos) << "the controls name " << control;
  GameRun version = run_game({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_TRUE(version.out.starts_with("huntscope ")) << version.out;
  EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1) << version.out;
  EXPECT_EQ(run_game({"-v"}).out, version.out);

  TempDir data;
  const auto file = data.path() / "a_file";
  std::ofstream(file) << "x";
  // Some of these options are valid alone and refused only in combination: --dt 0.1 without
  // --headless, --step-stream without --headless or together with --script, and --headless with
  // neither a script nor a step stream. The --dt values 0, 1e-9 and 2 fail by their size, while
  // 0.25 is accepted in another test.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},
      {"--headless", "--script", "-", "--seed", "minus"},
      {"--headless", "--script", "-", "--dt", "0"},
      {"--headless", "--script", "-", "--dt", "1e-9"},
      {"--headless", "--script", "-", "--dt", "2"},
      {"--script", "-", "--dt", "0.1"},
      {"--headless", "--script", "-", "--frame-log", "frames.jsonl"},
      {"--script", "-", "--screenshot", "shot.png"},
      {"--headless"},
      {"--headless", "--script", "-", "stray"},
      {"--headless", "--script", (data.path() / "missing.json").string()},
      {"--headless", "--script", "-", "--data-dir", file.string()},
      {"--headless", "--script", "-", "--screenshot", "shot.png"},
      {"--frames", "3"},
      {"--screenshot", "shot.png", "--frames", "0"},
      {"--step-stream"},
      {"--headless", "--step-stream", "--script", "-"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(testing::PrintToString(args));
    // Standard input holds a valid script each time, so only the command line can be the cause of
    // the exit code.
    GameRun r = run_game(args, R"({"steps": [{"dump": "x"}]})");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("huntscope: "), std::string::npos) << r.err;
  }
}

// A step stream answers line by line: dumps as they come, a bad line or a
// failed step as an error line naming its index, and the run goes on.
TEST(GameRun, StepStreamRunsEachLineAndGoesOnPastErrors) {
  TempDir data;
  // The third line is blank and takes no index: "frames" is step 0, the first dump step 1, "not
  // json" step 2 and the click step 3.
  GameRun r = run_game({"--headless", "--step-stream", "--data-dir", data.path().string()},
                       "{\"frames\": 2}\n{\"dump\": \"a\"}\n\nnot json\n{\"click\": \"No/Such\"}\n"
                       "{\"frames\": 1}\n{\"dump\": \"b\"}\n");
  // Failed steps do not show in the exit status here, so whoever drives a stream has to read the
  // error lines.
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const auto lines = r.dumps();
  // Two dumps and two error lines. The "frames" steps and the blank line answer nothing.
  ASSERT_EQ(lines.size(), 4u) << r.out;
  EXPECT_EQ(lines[0]["label"], "a");
  EXPECT_EQ(lines[0]["frame"], 2);
  EXPECT_EQ(lines[1]["step"], 2);
  EXPECT_NE(lines[1]["error"].get<std::string>().find("not valid JSON"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2]["step"], 3);
  EXPECT_NE(lines[2]["error"].get<std::string>().find("No/Such"), std::string::npos) << lines[2];
  EXPECT_EQ(lines[3]["label"], "b");
  // The two failed lines ran no frame, so the count is 2 + 1 = 3.
  EXPECT_EQ(lines[3]["frame"], 3);
}

}  // namespace
}  // namespace hs::test
