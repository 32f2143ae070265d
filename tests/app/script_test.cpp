// Script reading: what each step form turns into, and the errors that
// name the step and the fault.
#include <gtest/gtest.h>

#include "app/script.h"

namespace hs::test {
namespace {

// Each step is checked by its place in the script, counted from 0. The comment line inside the
// script takes no place, so "frames" is step 0 and the dump is step 14. A step added in the middle
// shifts all the indexes after it.
TEST(appScript, StepsReadIntoWhatTheRunnerNeeds) {
  ScriptResult r = parse_script(R"({"steps": [
      // comments are allowed, as in content files
      {"frames": 3},
      {"seconds": 1.5},
      {"until_scene": "MainMenu_MQ", "timeout": 10},
      {"call": "Canvas/A", "component": "C", "method": "m", "arg": 7},
      {"call": "Canvas/A", "component": "C", "method": "m", "arg": 0.5},
      {"call": "Canvas/A", "component": "C", "method": "m", "arg": true},
      {"call": "Canvas/A", "component": "C", "method": "m", "arg": "Forest"},
      {"call": "Canvas/A", "component": "C", "method": "m"},
      {"key": "escape"},
      {"mouse_down": "right"},
      {"wheel": -2},
      {"look": [3, -4.5]},
      {"axis": {"Horizontal": 0.25}},
      {"set_store": {"Coins": -5}},
      {"dump": "x", "watch": ["tag:Player/Gun", "text:PLAY"]}]})");
  // The size is asserted, not just expected, because the lines below index into the list and would
  // read past its end if steps were missing.
  ASSERT_EQ(r.error, "");
  const auto& s = r.script.steps;
  ASSERT_EQ(s.size(), 15u);
  EXPECT_EQ(s[0].kind, StepKind::Frames);
  // One field serves several kinds of step: the number of frames here, the wheel's steps further
  // down, and the build index of a load_scene.
  EXPECT_EQ(s[0].count, 3);
  EXPECT_EQ(s[1].seconds, 1.5);
  EXPECT_EQ(s[2].text, "MainMenu_MQ");
  // A waiting step keeps its timeout in the same field that holds the length of a seconds step.
  EXPECT_EQ(s[2].seconds, 10.0);
  // The JSON type decides the argument's type, and nothing is converted: 7 stays an integer, 0.5 a
  // float, true a bool and "Forest" a string.
  EXPECT_TRUE(s[3].arg.is_int() && s[3].arg.as_int() == 7);
  EXPECT_TRUE(s[4].arg.is_float() && s[4].arg.as_double() == 0.5);
  EXPECT_TRUE(s[5].arg.is_bool() && s[5].arg.as_bool());
  EXPECT_TRUE(s[6].arg.is_string() && s[6].arg.as_string() == "Forest");
  // A call without "arg" holds an empty value, which differs from passing 0, false or an empty
  // string.
  EXPECT_TRUE(s[7].arg.empty());
  EXPECT_EQ(s[7].component, "C");
  EXPECT_EQ(s[7].method, "m");
  EXPECT_EQ(s[8].text, "Escape") << "key names take SDL's spelling";
  EXPECT_EQ(s[9].kind, StepKind::MouseDown);
  EXPECT_EQ(s[9].button, MouseButton::Right);
  // Negative counts are allowed for the wheel, where the sign is the direction, but are refused
  // for frames.
  EXPECT_EQ(s[10].count, -2);
  // Halves and quarters have exact binary forms, so the look and axis values can be compared for
  // equality.
  EXPECT_EQ(s[11].look, glm::vec2(3.0f, -4.5f));
  EXPECT_EQ(s[12].axes, (std::vector<std::pair<std::string, float>>{{"Horizontal", 0.25f}}));
  EXPECT_EQ(s[13].store, (std::vector<std::pair<std::string, int32_t>>{{"Coins", -5}}));
  // Watched paths are kept as written. Reading the script does not check that the objects exist;
  // that happens when the runner reaches the dump.
  EXPECT_EQ(s[14].watch, (std::vector<std::string>{"tag:Player/Gun", "text:PLAY"}));
}

TEST(appScript, StateSceneFieldAndScreenshotSteps) {
  ScriptResult r = parse_script(R"({"steps": [
      {"set_state": {"GlobalScripts.CurrLevelIndex": 13, "Game_Controller_MQ.Snow": true}},
      {"load_scene": "MainMenu_MQ"}, {"load_scene": 2},
      {"until_state": {"quality_level": 2.0}, "timeout": 1.5},
      {"dump": "d", "fields": [["Canvas/Text", "TextLabel", "text"]]},
      {"screenshot": "menu.png"}]})");
  ASSERT_EQ(r.error, "");
  const auto& s = r.script.steps;
  ASSERT_EQ(s.size(), 6u);
  ASSERT_EQ(s[0].state.size(), 2u);
  // Looks the entries up by key, so the test does not depend on the order in which the reader
  // stores them. With the size fixed at two, the else branch also catches a key that should not be
  // there.
  for (auto& [key, v] : s[0].state) {
    SCOPED_TRACE(key);
    if (key == "GlobalScripts.CurrLevelIndex") {
      EXPECT_TRUE(v.is_int());
      EXPECT_EQ(v.as_int(), 13);
    } else {
      EXPECT_EQ(key, "Game_Controller_MQ.Snow");
      EXPECT_TRUE(v.is_bool() && v.as_bool());
    }
  }
  // The JSON type picks the form: a string is a scene name held in text, and a number is a build
  // index held in count. The flag tells the runner which of the two to use.
  EXPECT_FALSE(s[1].by_index);
  EXPECT_EQ(s[1].text, "MainMenu_MQ");
  EXPECT_TRUE(s[2].by_index);
  EXPECT_EQ(s[2].count, 2);
  EXPECT_EQ(s[3].kind, StepKind::UntilState);
  EXPECT_EQ(s[3].seconds, 1.5);
  // The wait only compares, so the number is read as a double. Writing is stricter: set_state
  // refuses 1.5 for a whole-number key.
  EXPECT_DOUBLE_EQ(s[3].state[0].second.as_double(), 2.0) << "a compared number may have a fraction";
  ASSERT_EQ(s[4].fields.size(), 1u);
  // The three strings of an entry are read by position as path, component type and field name. An
  // entry with only two is refused.
  EXPECT_EQ(s[4].fields[0].component, "TextLabel");
  EXPECT_EQ(s[4].fields[0].field, "text");
  EXPECT_EQ(s[5].kind, StepKind::Screenshot);
  EXPECT_EQ(s[5].text, "menu.png");
}

// The limits themselves are allowed, at both ends where a range is signed. The next test holds the
// other side, where a timeout of 86401 or a wheel of 100001 is refused. A changed limit needs both
// tests changed, along with the error texts that quote it.
TEST(appScript, NumbersAtTheirBoundsAreTaken) {
  ScriptResult r = parse_script(R"({"steps": [{"frames": 10000000}, {"seconds": 86400}, {"look": [100000, -100000]},
                                              {"wheel": -100000}, {"until_scene": "A", "timeout": 86400}]})");
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.script.steps.size(), 5u);
  EXPECT_EQ(r.script.steps[0].count, 10000000);
  EXPECT_EQ(r.script.steps[1].seconds, 86400.0);
  EXPECT_EQ(r.script.steps[2].look, glm::vec2(100000.0f, -100000.0f));
  EXPECT_EQ(r.script.steps[3].count, -100000);
  EXPECT_EQ(r.script.steps[4].seconds, 86400.0);
}

// Each case holds one fault, and its error must name the step, counted from 0, so a bad second
// step reads "step 1". Faults of the whole script, such as a wrong top level or broken JSON, have
// no step to name and say what or where instead.
TEST(appScript, MalformedScriptsAreRefusedWithTheStepAndTheFault) {
  struct Case {
    const char* script;
    // Only a part of the error text. The rest of the message may change without breaking the case.
    const char* expect;
  };
  // The large numbers test different limits. 2147483648 is one more than a signed 32-bit value can
  // hold, and 4294967296 would turn into 0 if its upper bits were dropped. 1e308 still fits a
  // double and is stopped by the step's own range, while 1e400 does not fit and is refused as the
  // JSON is read.
  const Case cases[] = {
      {R"([])", "must be an object"},
      {R"({"steps": {}})", "\"steps\" must be an array"},
      {R"({"steps": [], "seed": 3})", "unknown key \"seed\""},
      {R"({"steps": [7]})", "step 0: expected an object"},
      {R"({"steps": [{}]})", "step 0: empty step"},
      {R"({"steps": [{"frames": 1}, {"frames": -1}]})", "step 1 (frames)"},
      {R"({"steps": [{"frames": 1.5}]})", "step 0 (frames)"},
      {R"({"steps": [{"frames": 1, "timeout": 3}]})", "step 0: unknown key \"timeout\" in a frames step"},
      {R"({"steps": [{"seconds": -1}]})", "step 0 (seconds)"},
      {R"({"steps": [{"until_active": "A", "timeout": "soon"}]})", "step 0 (until_active): \"timeout\""},
      {R"({"steps": [{"until_scene": 3, "timeout": 1}]})", "step 0 (until_scene)"},
      {R"({"steps": [{"call": "A", "component": "C"}]})", "step 0 (call): missing \"method\""},
      {R"({"steps": [{"call": "A", "component": "C", "method": "m", "arg": 3000000000}]})", "32-bit"},
      {R"({"steps": [{"mouse": "side"}]})", "step 0 (mouse)"},
      {R"({"steps": [{"wheel": 0.5}]})", "step 0 (wheel)"},
      {R"({"steps": [{"look": [1]}]})", "step 0 (look)"},
      {R"({"steps": [{"axis": {"Horizontal": "full"}}]})", "step 0 (axis): axis \"Horizontal\" expects a number"},
      {R"({"steps": [{"axis": {"Horizonal": 1}}]})", "unknown axis \"Horizonal\" (the axes are \"Mouse X\""},
      // Numbers past their bounds would run for ever or break the view.
      {R"({"steps": [{"frames": -1}]})", "step 0 (frames): \"frames\" expects a whole number from 0 to 10000000, found -1"},
      {R"({"steps": [{"frames": 2147483648}]})", "from 0 to 10000000, found 2147483648"},
      {R"({"steps": [{"frames": "ten"}]})", "from 0 to 10000000, found a string"},
      {R"({"steps": [{"seconds": -5}]})", "step 0 (seconds): \"seconds\" expects a number from 0 to 86400, found -5"},
      {R"({"steps": [{"seconds": 1e300}]})", "from 0 to 86400, found 1e+300"},
      {R"({"steps": [{"until_scene": "A", "timeout": 1e308}]})", "\"timeout\" (seconds) expects a number from 0 to 86400"},
      {R"({"steps": [{"until_state": {"audio_paused": true}, "timeout": 86401}]})", "from 0 to 86400, found 86401"},
      {R"({"steps": [{"look": [1e308, 0]}]})", "step 0 (look): \"look\" DX (pixels) expects a number from -100000 to 100000"},
      {R"({"steps": [{"look": [0, -100001]}]})", "\"look\" DY (pixels) expects a number from -100000 to 100000, found -100001"},
      {R"({"steps": [{"wheel": 100001}]})", "step 0 (wheel): \"wheel\" (steps) expects a whole number from -100000 to 100000"},
      {R"({"steps": [{"set_store": {"": 1}}]})", "step 0 (set_store): a store key needs a name"},
      {R"({"steps": [{"set_store": {"Coins": 1.5}}]})", "store key \"Coins\""},
      {R"({"steps": [{"set_store": {"Coins": 2147483648}}]})", "32-bit"},
      {R"({"steps": [{"click": "tag:"}]})", "step 0 (click): path \"tag:\" names no tag"},
      {R"({"steps": [{"dump": "a", "watch": ["A", 3]}]})", "step 0 (dump): \"watch\" entry 1"},
      {R"({"steps": [{"dump": "a", "watch": ["type:/B"]}]})", "names no type"},
      {R"({"steps": [{"set_state": {"GlobalScripts.Level": 3}}]})", "step 0 (set_state): unknown state key"},
      {R"({"steps": [{"set_state": {"Game_Controller_MQ.Snow": 1}}]})", "\"Game_Controller_MQ.Snow\" takes true or false"},
      {R"({"steps": [{"set_state": {"GlobalScripts.CurrLevelIndex": 1.5}}]})", "takes a whole number"},
      {R"({"steps": [{"set_state": {"quality_level": 4294967296}}]})", "32-bit"},
      {R"({"steps": [{"set_state": {}}]})", "step 0 (set_state)"},
      {R"({"steps": [{"until_state": {"audio_paused": true}}]})", "step 0 (until_state): missing \"timeout\""},
      {R"({"steps": [{"until_state": {"audio_paused": "yes"}, "timeout": 1}]})", "takes true or false"},
      {R"({"steps": [{"load_scene": -1}]})", "step 0 (load_scene): \"load_scene\" expects a scene name or a build index"},
      {R"({"steps": [{"load_scene": ""}]})", "step 0 (load_scene)"},
      {R"({"steps": [{"screenshot": 3}]})", "step 0 (screenshot): \"screenshot\" expects a file name"},
      {R"({"steps": [{"dump": "a", "fields": [["A", "C"]]}]})", "step 0 (dump): \"fields\" entry 0 expects [PATH, TYPE, FIELD]"},
      {R"({"steps": [{"dump": "a", "fields": [["tag:", "C", "f"]]}]})", "\"fields\" entry 0: path \"tag:\" names no tag"},
      // Bad JSON is refused whole, with where it went wrong.
      {R"({"steps": [{"frames": 1}, {"frames": 1, "frames": 2}]})", "steps[1]: key \"frames\" is given twice"},
      {R"({"steps": [], "steps": [{"frames": 1}]})", "key \"steps\" is given twice"},
      {"{\"steps\": [{\"seconds\":\n 1e400}]}", "line 2, column 6: number 1e400 is too large"},
      {R"({"steps": [{"call": "A", "component": "C", "method": "m", "arg": -7588e2147483648}]})", "is too large"},
  };
  for (const Case& c : cases) {
    // All cases fail on the same lines, so the script is added to the failure message to show
    // which one it was.
    SCOPED_TRACE(c.script);
    ScriptResult r = parse_script(c.script);
    EXPECT_NE(r.error.find(c.expect), std::string::npos) << r.error;
    // An error leaves no steps behind, even when good ones came before the bad one: with frames 1
    // and then -1, the first is dropped too. A caller that plays the script in spite of the error
    // therefore runs nothing, not half of it.
    EXPECT_TRUE(r.script.steps.empty());
  }
}

}  // namespace
}  // namespace hs::test
