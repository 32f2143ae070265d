// Clip and state graph files: what they say, how bad ones are reported, and
// scene files that name them (read once, shared by every user).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/animation/animation_classes.h"
#include "platform/animation/animation_library.h"
#include "platform/animation/clip_state_machine.h"
#include "tests/platform/animation/animation_fixture.h"
#include "tests/platform/core/content_dir.h"

namespace hs::test {
namespace {

// Length comes from the latest time in the file: position ends at 0.8, rotation at 0.4 and events
// at 0.6, so 0.8 wins. "Pose" gives nothing but a name, which pins the defaults: length 0 and wrap
// once.
TEST(anim_files, AClipFileReadsKeysEventsAndDefaults) {
  ClipParse p = parse_clip_file(R"({"clips": [
    // comments are allowed
    {"name": "Walk", "wrap": "ping_pong", "speed": 1.5,
     "tracks": [{"path": "Body/Leg", "position": [[0, [0, 0, 0]], [0.8, [1, 2, 3]]],
                 "rotation": [[0.4, [0, 90, 0]]], "scale": [[0, [2, 2, 2]]]}],
     "events": [{"time": 0.6, "call": "Footstep", "arg": "left"}, {"time": 0.2, "call": "Breath"}]},
    {"name": "Pose"}]})");
  ASSERT_EQ(p.error, "");
  ASSERT_EQ(p.clips.size(), 2u);
  const MotionClip& walk = *p.clips[0];
  EXPECT_EQ(walk.wrap, WrapMode::kPingPong);
  EXPECT_EQ(walk.speed, 1.5f);
  EXPECT_FLOAT_EQ(walk.length, 0.8f);  // from the last key or event
  // 0.4 is halfway between the keys at 0 and 0.8, so each part of (1, 2, 3) is halved.
  EXPECT_EQ(sample_keys(walk.tracks[0].position, 0.4f), glm::vec3(0.5f, 1.0f, 1.5f));
  // The sole rotation key sits at 0.4, yet time 0 is sampled: before the first key a track holds
  // that key's value.
  const glm::vec3 fwd = sample_keys(walk.tracks[0].rotation, 0.0f) * glm::vec3(0, 0, 1);
  EXPECT_NEAR(fwd.x, 1.0f, 1e-5f);  // 90 degrees of yaw turns +Z to +X
  ASSERT_EQ(walk.events.size(), 2u);
  // The file lists the event at 0.6 before the one at 0.2, so finding Breath first shows that
  // parsing reorders them.
  EXPECT_EQ(walk.events[0].operation, "Breath");  // sorted by time
  EXPECT_EQ(walk.events[1].arg.as_string(), "left");
  EXPECT_EQ(p.clips[1]->length, 0.0f);
  EXPECT_EQ(p.clips[1]->wrap, WrapMode::kOnce);
  // A file may also hold one clip at its top level.
  EXPECT_EQ(parse_clip_file(R"({"name": "Solo", "length": 2})").clips.at(0)->length, 2.0f);
}

// Each text breaks one rule, and the error has to name the spot as well as the fault, down to the
// index of the clip, key or event where there is one.
TEST(anim_files, BadClipFilesSayWhatIsWrong) {
  struct Case {
    const char* text;
    // Matched as a substring, so the rest of the message can be reworded without touching the
    // table.
    const char* error_part;
  };
  // Key times 0.5 then 0.2 fall instead of rising; a key at 2 or an event at 3 overruns a stated
  // length of 1. The argument 4294967297 is 2^32 + 1, which would turn into 1 if it were cut to 32
  // bits instead of being refused.
  const Case cases[] = {
      {"{", "not valid JSON"},
      {R"({"clips": [{"length": 1}]})", "clips[0]: needs a \"name\""},
      {R"({"name": "A", "wrap": "forever"})", "wrap: expected once, loop"},
      {R"({"name": "A", "tracks": [{"path": "X", "position": [[0.5, [0,0,0]], [0.2, [1,1,1]]]}]})",
       "position key 1: times must rise"},
      {R"({"name": "A", "length": 1, "tracks": [{"position": [[2, [0,0,0]]]}]})", "lies past the clip's length"},
      {R"({"name": "A", "tracks": [{"rotation": [[0, [0, 90]]]}]})", "rotation key 0: expected an array of 3"},
      {R"({"name": "A", "length": 1, "events": [{"time": 3, "call": "X"}]})", "events[0]: time must lie within"},
      {R"({"name": "A", "events": [{"time": 0}]})", "events[0]: expected"},
      {R"({"name": "A", "tracks": [{"positon": []}]})", "unknown key 'positon'"},
      {R"({"clips": [{"name": "A"}, {"name": "A"}]})", "two clips are named 'A'"},
      {R"({"name": "A", "events": [{"time": 0, "call": "X", "arg": 4294967297}]})", "outside 32 bits"},
  };
  for (const Case& c : cases) {
    ClipParse p = parse_clip_file(c.text);
    EXPECT_NE(p.error.find(c.error_part), std::string::npos) << c.text << " -> " << p.error;
    // A failed parse hands back no clips at all, even in the duplicate name case, where the first
    // 'A' is valid by itself.
    EXPECT_TRUE(p.clips.empty());
  }
}

// These graphs are well-formed JSON; what fails is a value or a reference between parts, such as a
// start state, transition target or parameter that does not exist, or a test that does not suit
// the parameter's type.
TEST(anim_files, BadStateGraphsSayWhatIsWrong) {
  struct Case {
    const char* text;
    const char* error_part;
  };
  // A transition with neither condition nor exit_time is refused, while the next case gives
  // exit_time alone and fails just for its target 'C'. The last case names a parameter that exists
  // but is a bool, where a state's speed needs a float.
  const Case cases[] = {
      {R"({"states": []})", "states: expected a list of at least one state"},
      {R"({"states": [{"name": "A"}], "start": "B"})", "start: no state named 'B'"},
      {R"({"parameters": [{"name": "p", "type": "double"}], "states": [{"name": "A"}]})", "type: expected float"},
      {R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
       "transitions[0]: needs a condition or an exit_time"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "C", "exit_time": 1}]})",
       "to: no state named 'C'"},
      {R"({"parameters": [{"name": "hit", "type": "trigger"}], "states": [{"name": "A"}],
           "any_state_transitions": [{"to": "A", "conditions": [{"parameter": "hit", "test": "greater", "value": 1}]}]})",
       "test 'greater' does not fit parameter 'hit'"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A",
           "conditions": [{"parameter": "speed", "test": "less", "value": 1}]}]})",
       "no parameter named 'speed'"},
      {R"({"parameters": [{"name": "on", "type": "bool"}], "states": [{"name": "A", "speed_parameter": "on"}]})",
       "'on' is not a float parameter"},
  };
  for (const Case& c : cases) {
    GraphParse p = parse_state_graph(c.text);
    EXPECT_NE(p.error.find(c.error_part), std::string::npos) << c.text << " -> " << p.error;
    // On error the graph stays null, so callers must check the error before using it.
    EXPECT_EQ(p.graph, nullptr);
  }
}

// Runs the real content through the same library that scenes use, so a mistake in a shipped file
// fails here with its path. Subfolders are not entered, because directory_iterator does not
// recurse.
TEST(anim_files, ShippedClipsAndGraphsLoad) {
  const std::filesystem::path root = std::filesystem::path(HS_SOURCE_DIR) / "content";
  size_t seen = 0;
  AnimationLibrary library;
  for (auto& entry : std::filesystem::directory_iterator(root / "animations")) {
    const std::string rel = "animations/" + entry.path().filename().string();
    if (rel.ends_with(".clips.json")) {
      EXPECT_EQ(library.clips(root, rel).error, "") << rel;
    } else if (rel.ends_with(".graph.json")) {
      EXPECT_EQ(library.graph(root, rel).error, "") << rel;
    }
    ++seen;
  }
  // Without this floor an empty folder would pass, since the loop would have checked nothing.
  EXPECT_GE(seen, 3u);
}

class anim_scene : public ::testing::Test {
 protected:
  // Runs before each test and writes what they share: a scene table with the single scene Yard,
  // and deer clips. The table names yard.json, which does not exist until open() writes it. Run
  // moves Leg from z 0 to 2 in one second, the numbers later checks rely on.
  void SetUp() override {
    dir.write("scenes.json", R"({"scenes": [{"index": 0, "name": "Yard", "file": "yard.json"}]})");
    dir.write("templates/deer.clips.json", R"({"clips": [
      {"name": "Idle", "length": 1, "wrap": "loop", "tracks": [{"path": "Leg", "position": [[0, [0,0,0]], [1, [0,0,0]]]}]},
      {"name": "Run", "length": 1, "wrap": "loop", "tracks": [{"path": "Leg", "position": [[0, [0,0,0]], [1, [0,0,2]]]}]}]})");
  }
  // Writes the given text as the Yard scene, loads it in a new engine and returns the load error,
  // or "" on success. A second call replaces the engine, so pointers to objects or components from
  // the earlier one must not be used afterwards.
  std::string open(const std::string& yard) {
    dir.write("yard.json", yard);
    engine = std::make_unique<Engine>(EngineConfig{dir.root(), 1});
    // Classes have to be registered before the scene opens, because yard.json refers to components
    // by type name.
    register_animation_classes(engine->classes());
    // An empty std::function tests false and would throw if called, so tests that need no extra
    // classes can leave it unset.
    if (more_classes) more_classes(engine->classes());
    engine->events().set_echo(false);
    // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and cannot be
    // used in a function returning a string.
    EXPECT_EQ(engine->scene_table().load(dir.root() / "scenes.json"), "");
    return engine->open_scene_now("Yard");
  }
  // Declared before the engine and therefore destroyed after it, as members go in reverse order.
  ContentDir dir;
  std::unique_ptr<Engine> engine;
  // Set this before calling open(), which reads it once while building the engine.
  std::function<void(ClassRegistry&)> more_classes;
};

// What the dog's clip events call on a real dog.
class DogCalls : public Component {
 public:
  int footsteps = 0;
  int bites = 0;
  // The strings are the names that clip events use in "call"; renaming one here breaks the link to
  // the clip file, whatever the C++ method is called.
  static void describe(ClassBuilder<DogCalls>& c) {
    c.operation("Footstep", &DogCalls::Footstep);
    c.operation("Bite", &DogCalls::Bite);
  }
  void Footstep() { ++footsteps; }
  void Bite() { ++bites; }
};

TEST_F(anim_scene, ASceneNamesClipFilesReadOnceAndShared) {
  const std::string deer = R"({"name": "%", "children": [{"name": "Leg"}], "components": [
      {"type": "ClipPlayer", "clips": ["templates/deer.clips.json"], "clip": "Run", "animate_off_screen": false}]})";
  auto named = [&](const char* n) {
    std::string s = deer;
    // Swaps the '%' placeholder for the object's name. The template must contain one: replace
    // throws if find returns npos.
    s.replace(s.find('%'), 1, n);
    return s;
  };
  ASSERT_EQ(open(R"({"objects": [)" + named("DeerA") + "," + named("DeerB") + "]}"), "");
  // Two objects name the same file, yet it counts as one read.
  EXPECT_EQ(engine->library<AnimationLibrary>().files_read(), 1u);
  auto* a = engine->find("DeerA")->get<ClipPlayer>();
  auto* b = engine->find("DeerB")->get<ClipPlayer>();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->clip("Run"), b->clip("Run"));  // one clip in memory
  EXPECT_FALSE(a->animate_off_screen());
  for (int i = 0; i < 30; ++i) engine->run_frame(1.0 / 60.0);
  EXPECT_TRUE(a->is_playing("Run"));  // the authored current clip plays on start
  // 30 frames of 1/60 s make 0.5 s, half of Run's way from z 0 to 2, hence 1.0. Checking DeerB
  // also shows that a shared clip still moves each object's own Leg.
  EXPECT_NEAR(engine->find("DeerB/Leg")->transform().local_position().z, 1.0f, 1e-4f);
}

// Covers two failures, a file that is missing and one that is readable but invalid. The load error
// has to lead an author from scene file to object to field to cause.
TEST_F(anim_scene, BadAnimationFieldsStopTheLoadNamingFileObjectAndField) {
  std::string err = open(R"({"objects": [{"name": "Deer", "components": [
      {"type": "ClipPlayer", "clips": ["templates/missing.clips.json"]}]}]})");
  EXPECT_NE(err.find("yard.json"), std::string::npos) << err;
  EXPECT_NE(err.find("Deer"), std::string::npos) << err;
  EXPECT_NE(err.find("'clips'"), std::string::npos) << err;
  EXPECT_NE(err.find("templates/missing.clips.json' cannot be read"), std::string::npos) << err;

  dir.write("bad.graph.json", R"({"states": [{"name": "A"}], "start": "Z"})");
  err = open(R"({"objects": [{"name": "Dog", "components": [{"type": "ClipStateMachine", "graph": "bad.graph.json"}]}]})");
  EXPECT_NE(err.find("'graph'"), std::string::npos) << err;
  // The graph parser's own message must survive inside the load error, not be replaced by a
  // general one.
  EXPECT_NE(err.find("start: no state named 'Z'"), std::string::npos) << err;
}

TEST_F(anim_scene, ADogOfClipFilesRunsFromASceneFile) {
  const std::filesystem::path fixtures = std::filesystem::path(HS_SOURCE_DIR) / "tests/platform/animation/fixtures";
  std::filesystem::create_directories(dir.root() / "animations");
  for (const char* f : {"dog.clips.json", "dog.graph.json"})
    std::filesystem::copy_file(fixtures / f, dir.root() / "animations" / f);
  // Must come before open(), or the scene's "DogCalls" type would be unknown when the file is
  // read.
  more_classes = [](ClassRegistry& r) { register_class<DogCalls>(r); };
  ASSERT_EQ(open(R"({"objects": [{"name": "Dog", "components": [{"type": "ClipStateMachine",
      "clips": ["animations/dog.clips.json"], "graph": "animations/dog.graph.json"}, {"type": "DogCalls"}],
      "children": [{"name": "Body", "children": [{"name": "Head"}, {"name": "LegFL"}, {"name": "LegFR"},
                                                 {"name": "LegBL"}, {"name": "LegBR"}]}]}]})"),
            "");
  auto* dog = engine->find("Dog")->get<ClipStateMachine>();
  ASSERT_NE(dog, nullptr);
  // The start state is already current after loading, before a single frame has run.
  EXPECT_EQ(dog->current_state(), "Idle");
  dog->set_float("speed", 1.0f);
  // Idle to Walk to Run is two transitions, so at one per frame a single frame would not be
  // enough.
  for (int i = 0; i < 3; ++i) engine->run_frame(1.0 / 60.0);
  EXPECT_EQ(dog->current_state(), "Run");  // through Walk, one transition a frame
  // The "Attack" trigger reaches the machine by name, as content calls do.
  EXPECT_TRUE(engine->find("Dog")->send_message("set_trigger", Value("Attack")));
  engine->run_frame(1.0 / 60.0);
  EXPECT_EQ(dog->current_state(), "Bite");
  // Shows that events from the clip file reach DogCalls by name. Just four frames, about 0.07 s,
  // have run, so the check asks for some footsteps and not an exact count.
  EXPECT_GT(engine->find("Dog")->get<DogCalls>()->footsteps, 0);
  // Any pending log line fails the test, including a report that a clip event has no component to
  // answer it.
  for (const auto& e : engine->events().pending()) ADD_FAILURE() << "unexpected log: " << e.value;
}

// Neither dog has a component with Footstep or Bite. Playback is off and no frame is run, so the
// reports can come from loading alone and not from an event firing.
TEST_F(anim_scene, EventsThatNoComponentAnswersAreReportedOnceAtLoad) {
  std::filesystem::create_directories(dir.root() / "animations");
  std::filesystem::copy_file(std::filesystem::path(HS_SOURCE_DIR) / "tests/platform/animation/fixtures/dog.clips.json",
                             dir.root() / "animations/dog.clips.json");
  const std::string dog = R"({"name": "%", "components": [{"type": "ClipPlayer", "clips": ["animations/dog.clips.json"],
                                                          "play_on_start": false}]})";
  auto named = [&](const char* n) {
    std::string s = dog;
    s.replace(s.find('%'), 1, n);
    return s;
  };
  ASSERT_EQ(open(R"({"objects": [)" + named("DogA") + "," + named("DogB") + "]}"), "");
  std::vector<std::string> lines;
  // Other log lines may be waiting too, so just those with the wording of this report are kept.
  for (const GameEvent& e : engine->events().drain())
    if (e.value.find(" calls '") != std::string::npos) lines.push_back(e.value);
  // The whole list is compared, so order and count matter: DogB uses the same clips, and a second
  // pair of lines for it would fail here.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "object 'DogA': ClipPlayer calls 'Footstep', which no component of the object has",
                       "object 'DogA': ClipPlayer calls 'Bite', which no component of the object has"}));
}

}  // namespace
}  // namespace hs::test
