// The runner against a scene built in code: scripted input reaches the
// game frame by frame, clicks go through the widget hook over two frames,
// and a quit request stops the frames but not the dumps.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "app/automation_runner.h"
#include "platform/core/class_registry.h"
#include "platform/core/engine.h"
#include "state/game_state.h"
#include "platform/input/input_state.h"
#include "tests/app/fake_widgets.h"
#include "tests/support/frame_step.h"

namespace hs::test {
namespace {

// Writes what it reads of the input each frame into a shared log.
class InputReader : public Component {
 public:
  // Static, so the log is shared by readers in all tests and outlives them. SetUp clears it, and a
  // test clears it again before a second run whose lines it compares.
  static inline std::vector<std::string> seen;
  // Builds one line for each frame, led by the frame count. The count has already advanced when
  // components run, so the first frame reads "1:". A frame without input still logs its bare
  // number, as in "4:", which lets a test prove that an input did not linger.
  void on_frame() override {
    InputState& in = *engine().service<InputState>();
    std::string s = std::to_string(engine().clock().frame_count()) + ":";
    if (in.key_pressed("Space")) s += " space-down";
    if (in.key_released("Space")) s += " space-up";
    if (in.button_pressed(MouseButton::Left)) s += " left-down";
    if (in.button_released(MouseButton::Left)) s += " left-up";
    // Look movement and touch positions are cut to whole pixels, so tests should script whole
    // numbers to get the text they expect.
    if (in.look_delta() != glm::vec2(0.0f))
      s += " look " + std::to_string(int(in.look_delta().x)) + "," + std::to_string(int(in.look_delta().y));
    if (in.wheel() != 0) s += " wheel " + std::to_string(in.wheel());
    if (in.axis("Vertical") != 0.0f) s += " axis";
    for (const Touch& t : in.touches()) {
      // Indexed by the touch's phase, so the words must stay in the order of that enum's values.
      static constexpr const char* kPhase[] = {"began", "moved", "still", "ended"};
      s += std::string(" finger-") + kPhase[int(t.phase)] + " " + std::to_string(int(t.position.x)) + "," +
           std::to_string(int(t.position.y));
    }
    seen.push_back(s);
  }
};

// Asks to quit in its third frame.
class Quitter : public Component {
 public:
  int frames = 0;
  void on_frame() override {
    // Compares for equality, so the request is made once, however many frames follow. The third
    // frame itself still completes.
    if (++frames == 3) engine().events().request_quit();
  }
};

// Counts a kill in its fifth frame, as a dying animal would.
class Killer : public Component {
 public:
  // Starts at 0 and rises once a frame, so a dump after two frames reads 2.
  int frames = 0;
  // 1.5 has an exact binary form, so the dumped value equals the JSON literal without a tolerance.
  float reach = 1.5f;
  std::vector<int> marks{1, 2};
  Ref<Object> aim;
  // Gives the members the names by which a dump's "fields" entries find them. This takes effect
  // once a test registers the class with the engine. The test that only needs the kill adds the
  // component without registering it.
  static void describe(ClassBuilder<Killer>& c) {
    c.field("frames", &Killer::frames);
    c.field("reach", &Killer::reach);
    c.field("marks", &Killer::marks);
    c.field("aim", &Killer::aim);
  }
  void on_frame() override {
    // Raises the counter in frame 5 alone. A later wait for a second kill therefore has to time
    // out with the counter still at 1.
    if (++frames == 5) ++statics::DamageManager::KilledAnimal;
  }
};

// A window that is not there: counts frames, advances real time by a
// quarter second each, and writes screenshots into a list.
class FakeWindowFrames : public FrameDriver {
 public:
  explicit FakeWindowFrames(Engine& e) : engine(e) {}
  // Returns false without running a frame once the window counts as closed. With 4 frames done and
  // close_after at 6, two more frames run and the next call reports the close.
  bool run_frame() override {
    if (frames == close_after) return false;
    ++frames;
    // A quarter has an exact binary form, so four frames add up to exactly one second with no
    // rounding to allow for.
    engine.run_frame(0.25);
    return true;
  }
  // Records the name and writes no file. The empty string it returns means that nothing went
  // wrong.
  std::string screenshot(const std::filesystem::path& png) override {
    shots.push_back(png.string());
    return {};
  }
  Engine& engine;
  int frames = 0;
  // The frame count starts at 0 and only grows, so -1 never matches and the window stays open
  // until a test sets another value.
  int close_after = -1;
  std::vector<std::string> shots;
};

// Holds one engine for the whole test, while each run() makes a new runner on it. Frame counts,
// objects, input and a quit request thus carry over from one run() to the next in the same test.
class appRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    // The game's state lives in statics that outlast the engine. It is reset before and after each
    // test so that a level or kill count can't leak into another.
    reset_game_state();
    // The engine owns the input service, so this pointer is borrowed and lasts only as long as the
    // engine.
    input = &engine.add_service(std::make_unique<InputState>());
    // The 5 is the build index that a dump reports for this scene.
    engine.open_empty_scene("Test", 5);
    InputReader::seen.clear();
  }
  void TearDown() override { reset_game_state(); }
  // Parses and plays a script on the fixture's engine. EXPECT is used because ASSERT can't return
  // from a function that yields a value. After a parse error the steps are empty, so the runner
  // then has nothing to play. Without hooks the run is headless and knows no widgets.
  RunOutcome run(const std::string& script_text, AutomationHooks hooks = {}) {
    ScriptResult s = parse_script(script_text);
    EXPECT_EQ(s.error, "");
    AutomationRunner runner(engine, *input, kDt, out, hooks);
    return runner.run(s.script);
  }
  // Reads everything printed so far, one JSON value a line. The output piles up over several runs
  // unless a test empties it. Text that is not JSON makes the parser throw, which fails the test.
  std::vector<nlohmann::json> lines() const {
    std::vector<nlohmann::json> v;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) v.push_back(nlohmann::json::parse(l));
    return v;
  }

  Engine engine;
  InputState* input = nullptr;
  std::ostringstream out;
  RunOutcome r_;
};

// Steps that take no time pile up and arrive together in the next frame that runs. Key, look,
// wheel and axis all land in frame 2, and frame 3 shows just the key's release. The frames steps
// add up to twelve, one for each expected line.
TEST_F(appRunner, ScriptedInputReachesTheNextFrameOnly) {
  engine.create_object("Reader").add<InputReader>();
  RunOutcome r = run(R"({"steps": [
      {"mouse_to": [100, 100]}, {"frames": 1}, {"key": "space"}, {"look": [5, -3]}, {"wheel": 2},
      {"axis": {"Vertical": 1}}, {"frames": 3}, {"mouse": "left"}, {"frames": 2},
      {"tap": [640, 360]}, {"frames": 3},
      {"touch_down": [10, 20], "finger": 2}, {"frames": 1}, {"touch_move": [30, 20], "finger": 2}, {"frames": 1},
      {"touch_up": [30, 20], "finger": 2}, {"frames": 1}]})");
  ASSERT_EQ(r.exit_code, 0) << r.message;
  // A finger that lifts in the frame after it landed still shows both.
  EXPECT_EQ(InputReader::seen, (std::vector<std::string>{
                                   "1: look 100,100", "2: space-down look 5,-3 wheel 2 axis", "3: space-up", "4:",
                                   "5: left-down", "6: left-up", "7: finger-began 640,360",
                                   "8: finger-ended 640,360", "9:", "10: finger-began 10,20", "11: finger-moved 30,20",
                                   "12: finger-ended 30,20"}));
}

TEST_F(appRunner, ClickMovesTheMouseToTheWidgetCentreAndPressesThereOverTwoFrames) {
  FakeWidgets widgets(engine);
  engine.create_object("Reader").add<InputReader>();
  Object& button = engine.create_object("Button");
  Object& label = engine.create_object("Text", &button);
  // The button and its label share the centre (200, 230): for the label, (110 + 290) / 2 and (210
  // + 250) / 2. The motion from (0, 0) therefore reads 200,230.
  widgets.mark(button, std::nullopt, ScreenRect{{100, 200}, {300, 260}});
  widgets.mark(label, "Play", ScreenRect{{110, 210}, {290, 250}});
  Object& off = engine.create_object("Off");
  widgets.mark(off, "Gone");
  off.set_shown(false);

  // "PLAY" finds the label reading "Play", since the match ignores case. The click uses up its two
  // frames before the next step, so the dump reports frame 2.
  RunOutcome r = run(R"({"steps": [{"click": "text:PLAY"}, {"dump": "d", "watch": ["Button/Text", "Button", "Off"]}]})",
                     {&widgets, nullptr});
  ASSERT_EQ(r.exit_code, 0) << r.message;
  // The mouse's own events: the motion there, the press, the release.
  EXPECT_EQ(InputReader::seen, (std::vector<std::string>{"1: left-down look 200,230", "2: left-up"}));
  EXPECT_EQ(input->pointer(), glm::vec2(200, 230));
  auto d = lines();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0]["frame"], 2);
  // The rect is printed as left, top, width and height, not as two corners: 290 - 110 gives 180
  // and 250 - 210 gives 40.
  EXPECT_EQ(d[0]["watch"]["Button/Text"], nlohmann::json::parse(R"({"exists": true, "active": true,
      "text": "Play", "color": [1.0, 0.5, 0.25, 1.0], "interactable": true, "rect": [110.0, 210.0, 180.0, 40.0],
      "position": [0.0, 0.0, 0.0]})"));

  // A pointer the game holds captured has no place on the screen: the
  // button goes down where the cursor was, and the widget is not reached.
  input->want_pointer_capture(true);
  input->set_pointer_captured(true);
  // Puts the cursor away from the button, so the later check can tell a cursor that stayed from
  // one that was moved there.
  input->set_pointer({0, 0});
  InputReader::seen.clear();
  r = run(R"({"steps": [{"click": "Button"}]})", {&widgets, nullptr});
  ASSERT_EQ(r.exit_code, 0) << r.message;
  EXPECT_EQ(InputReader::seen, (std::vector<std::string>{"3: left-down look 200,230", "4: left-up"}));
  EXPECT_EQ(input->pointer(), glm::vec2(0, 0)) << "the cursor stays put";

  // A hidden target ends the run with the exit code of a failed step, 3, and the message names the
  // object.
  r = run(R"({"steps": [{"click": "Off"}]})", {&widgets, nullptr});
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_NE(r.message.find("\"Off\" is hidden"), std::string::npos) << r.message;
}

// Both labels match "Ok" because case is ignored. The runner refuses to pick one, and since the
// lookup fails before anything is printed, the output stays empty.
TEST_F(appRunner, AmbiguousTextIsAnErrorListingTheMatches) {
  FakeWidgets widgets(engine);
  widgets.mark(engine.create_object("One"), "OK");
  widgets.mark(engine.create_object("Two"), "ok");
  RunOutcome r = run(R"({"steps": [{"dump": "d", "watch": ["text:Ok"]}]})", {&widgets, nullptr});
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_NE(r.message.find("step 0 (dump)"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("One, Two"), std::string::npos) << r.message;
  EXPECT_EQ(out.str(), "");
}

TEST_F(appRunner, AQuitStopsTheFramesButLaterDumpsStillPrint) {
  engine.create_object("Q").add<Quitter>();
  // After the quit in frame 3 the frames and seconds steps end early without an error. The wait
  // for "Test" succeeds too, because that scene is already open and needs no frame.
  RunOutcome r = run(R"({"steps": [{"frames": 10}, {"seconds": 5}, {"dump": "after"},
      {"key": "R"}, {"until_scene": "Test", "timeout": 1}, {"dump": "again"}]})");
  ASSERT_EQ(r.exit_code, 0) << r.message;
  auto d = lines();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0]["frame"], 3) << "no frame runs after the one that asked to quit";
  EXPECT_EQ(d[0]["events"], nlohmann::json::parse(R"([{"quit": true}])"));
  EXPECT_EQ(d[0]["build_index"], 5);
  EXPECT_EQ(d[1]["frame"], 3);

  // Quitter asks only in its third frame, so this new runner learns of the quit from the engine. A
  // wait that is not yet met fails with the quit as its reason, not a timeout.
  r = run(R"({"steps": [{"until_scene": "Elsewhere", "timeout": 60}]})");
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_NE(r.message.find("quit"), std::string::npos) << r.message;
}

TEST_F(appRunner, UntilStepsCountTheirTimeoutInFrames) {
  // A 0.5 s timeout at 1/60 s frames runs 30 frames, then gives up.
  RunOutcome r = run(R"({"steps": [{"until_active": "Later", "timeout": 0.5}]})");
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(engine.clock().frame_count(), 30u);
  EXPECT_NE(r.message.find("timed out after 0.5 s"), std::string::npos) << r.message;

  // Already satisfied: no frame runs at all.
  engine.create_object("Later");
  r = run(R"({"steps": [{"until_active": "Later", "timeout": 0.5}, {"seconds": 0.25}]})");
  EXPECT_EQ(r.exit_code, 0) << r.message;
  // The met condition costs no frame and 0.25 s at 1/60 s adds 15, so the count goes from 30 to
  // 45.
  EXPECT_EQ(engine.clock().frame_count(), 45u);
}

TEST_F(appRunner, StateIsWrittenAndWaitedFor) {
  engine.create_object("K").add<Killer>();
  // The wait needs both keys to match at once. Snow is true from the start, so the kill decides
  // when it ends. The 1.0 in the script equals the whole-number counter at 1.
  RunOutcome r = run(R"({"steps": [
      {"set_state": {"GlobalScripts.CurrLevelIndex": 13, "Game_Controller_MQ.Snow": true, "quality_level": 0}},
      {"until_state": {"DamageManager.KilledAnimal": 1.0, "Game_Controller_MQ.Snow": true}, "timeout": 1},
      {"dump": "d"}]})");
  ASSERT_EQ(r.exit_code, 0) << r.message;
  auto d = lines();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0]["frame"], 5) << "the wait ends in the frame that counts the kill";
  EXPECT_EQ(d[0]["state"]["GlobalScripts.CurrLevelIndex"], 13);
  EXPECT_EQ(d[0]["state"]["Game_Controller_MQ.Snow"], true);
  EXPECT_EQ(d[0]["state"]["quality_level"], 0);
  // Shows that the step wrote the game's own static, not just a value the dump echoes.
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 13);

  // The error prints the wanted and the current values side by side, so a timed-out wait can be
  // understood from the message alone.
  r = run(R"({"steps": [{"until_state": {"DamageManager.KilledAnimal": 2}, "timeout": 0.5}]})");
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_NE(r.message.find("step 0 (until_state): timed out after 0.5 s waiting for state "
                           "{\"DamageManager.KilledAnimal\":2} (now {\"DamageManager.KilledAnimal\":1})"),
            std::string::npos)
      << r.message;
}

TEST_F(appRunner, SceneLoadsComeFromTheTableAtTheEndOfTheNextFrame) {
  // The file named here need not exist, because neither script asks for scene 0 and both stop at
  // the table lookup.
  engine.scene_table().add({0, "First", "none.json"});
  r_ = run(R"({"steps": [{"load_scene": "Nowhere"}]})");
  EXPECT_EQ(r_.exit_code, 3);
  EXPECT_NE(r_.message.find("the scene table has no scene \"Nowhere\" (it has 0 \"First\")"), std::string::npos)
      << r_.message;
  // A number is looked up as a build index, so 7 finds nothing in a table whose one entry has
  // index 0.
  r_ = run(R"({"steps": [{"load_scene": 7}]})");
  EXPECT_EQ(r_.exit_code, 3);
  EXPECT_NE(r_.message.find("no scene 7"), std::string::npos) << r_.message;
}

TEST_F(appRunner, FieldsReadRegisteredValuesAndRefuseWhatIsNotThere) {
  // Without this the dump has no field names to look up, since they come from the engine's class
  // registry.
  register_class<Killer>(engine.classes());
  Object& k = engine.create_object("K");
  Object& target = engine.create_object("Target", &k);
  // A reference is dumped as the path of the object it points to. Target is a child of K, hence
  // "K/Target".
  k.add<Killer>().aim = Ref<Object>(&target);
  RunOutcome r = run(R"({"steps": [{"frames": 2}, {"dump": "d", "fields": [
      ["K", "Killer", "frames"], ["K", "Killer", "reach"], ["K", "Killer", "marks"], ["K", "Killer", "aim"]]}]})");
  ASSERT_EQ(r.exit_code, 0) << r.message;
  auto d = lines();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0]["fields"], nlohmann::json::parse(R"([
      {"path": "K", "component": "Killer", "field": "frames", "value": 2},
      {"path": "K", "component": "Killer", "field": "reach", "value": 1.5},
      {"path": "K", "component": "Killer", "field": "marks", "value": [1, 2]},
      {"path": "K", "component": "Killer", "field": "aim", "value": "K/Target"}])"));

  // One case for each stage of the lookup: the object, then its component, then the field.
  const std::pair<const char*, const char*> bad[] = {
      {R"(["Nobody", "Killer", "frames"])", "no object at \"Nobody\""},
      {R"(["K/Target", "Killer", "frames"])", "object \"K/Target\" has no component Killer"},
      {R"(["K", "Killer", "speed"])", "class Killer registers no field \"speed\""},
  };
  for (auto [field, why] : bad) {
    SCOPED_TRACE(field);
    // Drops the text of the good dump and of earlier cases, or the check for empty output would
    // fail on old lines.
    out.str("");
    r = run(std::string(R"({"steps": [{"dump": "d", "fields": [)") + field + "]}]}");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_NE(r.message.find(why), std::string::npos) << r.message;
    EXPECT_EQ(out.str(), "") << "a failed dump prints nothing";
  }
}

TEST_F(appRunner, InAWindowSecondsAreRealTimeAndScreenshotsAreTaken) {
  // With a window the wait follows the engine's real time, not the fixed step. Counting 1/60 s
  // steps would take 60 frames instead of 4.
  FakeWindowFrames window(engine);
  RunOutcome r = run(R"({"steps": [{"seconds": 1}, {"screenshot": "a.png"}, {"dump": "d"}]})",
                     {nullptr, nullptr, &window});
  ASSERT_EQ(r.exit_code, 0) << r.message;
  EXPECT_EQ(window.frames, 4) << "four quarter-second frames make a second";
  EXPECT_EQ(window.shots, (std::vector<std::string>{"a.png"}));

  // No window hook is passed here, so the run is headless and the step fails instead of skipping
  // the picture.
  r = run(R"({"steps": [{"screenshot": "b.png"}]})");
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_NE(r.message.find("step 0 (screenshot): a headless run draws nothing"), std::string::npos) << r.message;

  // Closing the window ends the waiting steps, as a quit does.
  window.close_after = 6;
  r = run(R"({"steps": [{"until_scene": "Elsewhere", "timeout": 60}]})", {nullptr, nullptr, &window});
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_NE(r.message.find("the window was closed while waiting for scene \"Elsewhere\""), std::string::npos)
      << r.message;
}

}  // namespace
}  // namespace hs::test
