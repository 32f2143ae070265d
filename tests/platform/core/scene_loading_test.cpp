/*
 * Runs scene loading through the engine: immediate opens, switches asked for by name or index, and
 * loads in the background. The fixture writes a scene table and two small scenes to a temporary
 * folder and builds an engine on it. Probe components named in those scenes leave their life-cycle
 * events in a journal, which a test empties with take_journal() and then searches for order,
 * presence or count. Since the journal outlives a single test, it is also emptied during set-up
 * and before a step whose events are to be counted. The last suite calls the scene file loader
 * directly with broken files and checks the words of each error.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/scene_file.h"
#include "tests/platform/core/content_dir.h"
#include "tests/platform/core/probe.h"
#include "tests/support/frame_step.h"

namespace hs::test {
namespace {

class SceneLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    take_journal();
    dir.write("scenes.json", R"({"scenes": [
      {"index": 0, "name": "First", "file": "scenes/first.json"},
      {"index": 1, "name": "Second", "file": "scenes/second.json"}]})");
    dir.write("scenes/first.json", R"({"objects": [
      // the late reader is listed first but creates last
      {"name": "Reader", "components": [{"type": "LateProbe", "label": "reader"}]},
      {"name": "A", "components": [{"type": "Probe", "label": "a", "target": "B/Inner"}]},
      {"name": "B", "children": [{"name": "Inner", "tag": "Marked"}, {"name": "Hidden", "shown": false,
         "components": [{"type": "Probe", "label": "hidden"}]}]}
    ]})");
    dir.write("scenes/second.json", R"({"objects": [{"name": "Only", "components": [{"type": "Probe", "label": "second"}]}]})");
    engine = std::make_unique<Engine>(EngineConfig{dir.root(), 1});
    // Scene files name components by type, so both classes must be registered before a scene that
    // uses them is opened.
    register_class<Probe>(engine->classes());
    register_class<LateProbe>(engine->classes());
    ASSERT_EQ(engine->scene_table().load(dir.root() / "scenes.json"), "");
  }
  // Members are destroyed in reverse order, so the engine goes first, while its content folder
  // still exists.
  ContentDir dir;
  std::unique_ptr<Engine> engine;
};

TEST_F(SceneLoading, CreationsRunInOrderValueBeforeAnyStartAndReferencesResolve) {
  ASSERT_EQ(engine->open_scene_now(0), "");
  engine->run_frame(kDt);
  auto j = take_journal();
  // Gives the position of an event in the journal, or the journal's size when it is absent. The
  // check on the hidden probe relies on the latter.
  auto at = [&](const std::string& s) { return std::find(j.begin(), j.end(), s) - j.begin(); };
  EXPECT_LT(at("a.create"), at("reader.create")) << "order 100 creates after order 0";
  // The reader is the last to create, yet it still comes before the first start: the starts wait
  // until the creations are done.
  EXPECT_LT(at("reader.create"), at("a.start"));
  EXPECT_LT(at("reader.create"), at("reader.start"));
  EXPECT_EQ(at("hidden.create"), static_cast<long>(j.size())) << "hidden objects are not created";
  Object* a = engine->find("A");
  ASSERT_NE(a, nullptr);
  // A is listed before B, so its path to B/Inner can be resolved only once the later objects exist
  // too.
  EXPECT_EQ(a->get<Probe>()->target.get(), engine->find("B/Inner"));
  EXPECT_EQ(engine->find_with_tag("Marked"), engine->find("B/Inner"));
  EXPECT_EQ(engine->active_scene().name(), "First");
  EXPECT_EQ(engine->active_scene().build_index(), 0);
}

TEST_F(SceneLoading, SwitchingScenesUnloadsTheOldOneAtTheEndOfTheFrame) {
  ASSERT_EQ(engine->open_scene_now("First"), "");
  engine->run_frame(kDt);
  Ref<Object> old(engine->find("A"));
  // Drops the events of the first frame, so the count of a.frame below starts from zero.
  take_journal();
  // Asked for during a frame, the switch waits for the frame's end.
  // The switcher goes with the first scene, so what it saw is kept outside it.
  static bool saw_first_after_request;
  // A local struct cannot use the function's automatic variables, hence the static. It keeps its
  // value if the test is repeated in one process, so it is reset here.
  saw_first_after_request = false;
  struct Switcher : Component {
    void on_frame() override {
      if (engine().active_scene().name() != "First") return;
      engine().load_scene("Second");
      saw_first_after_request = engine().active_scene().name() == "First";
    }
  };
  engine->create_object("Switcher").add<Switcher>();
  // The first frame makes the request and still runs the old scene, which gives the single
  // a.frame. The second frame belongs to the new scene and brings its start.
  engine->run_frame(kDt);
  engine->run_frame(kDt);
  EXPECT_TRUE(saw_first_after_request);
  // A name or an index outside the two-entry table is refused at once, and the active scene stays
  // as it was.
  EXPECT_FALSE(engine->load_scene("Nowhere"));
  EXPECT_FALSE(engine->load_scene(7));
  EXPECT_EQ(engine->active_scene().name(), "Second");
  // The Ref reads as empty once its object is destroyed, where a raw pointer would dangle.
  EXPECT_FALSE(old);
  auto j = take_journal();
  EXPECT_NE(std::find(j.begin(), j.end(), "a.destroy"), j.end());
  EXPECT_NE(std::find(j.begin(), j.end(), "second.start"), j.end());
  EXPECT_EQ(std::count(j.begin(), j.end(), "a.frame"), 1) << "the old scene runs no frame after the switch";
}

TEST_F(SceneLoading, BackgroundLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
  ASSERT_EQ(engine->open_scene_now(0), "");
  auto op = engine->load_scene_in_background("Second");
  op->set_allow_activation(false);
  // However many frames pass, progress stays at 0.9 and the old scene stays active while
  // activation is withheld. Once it is allowed, a single frame completes the switch.
  for (int i = 0; i < 30; ++i) engine->run_frame(kDt);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->done());
  EXPECT_EQ(engine->active_scene().name(), "First");
  op->set_allow_activation(true);
  engine->run_frame(kDt);
  EXPECT_TRUE(op->done());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(engine->active_scene().name(), "Second");
}

// The load-time total grows with every way of loading a scene, and only
// with those: a frame log reads a frame's loading from it.
TEST_F(SceneLoading, LoadingTimeCountsLoadsAndNothingElse) {
  // Set-up has already read the scene table, and that does not count as loading a scene.
  EXPECT_EQ(engine->loading_seconds(), 0.0);
  ASSERT_EQ(engine->open_scene_now(0), "");
  double total = engine->loading_seconds();
  EXPECT_GT(total, 0.0) << "an immediate open";
  for (int i = 0; i < 5; ++i) engine->run_frame(kDt);
  EXPECT_EQ(engine->loading_seconds(), total) << "frames without a load";
  ASSERT_TRUE(engine->load_scene("Second"));
  // No frame has run since the request, so the growth shows that the load was done inside the call
  // itself.
  EXPECT_GT(engine->loading_seconds(), total) << "a switch outside a frame";
  total = engine->loading_seconds();
  auto op = engine->load_scene_in_background("First");
  // The limit of ten frames turns a load that never finishes into a failed assertion instead of an
  // endless loop.
  for (int i = 0; i < 10 && !op->done(); ++i) engine->run_frame(kDt);
  ASSERT_TRUE(op->done());
  EXPECT_EQ(engine->active_scene().name(), "First");
  EXPECT_GT(engine->loading_seconds(), total) << "a background load and its activation";
  total = engine->loading_seconds();
  engine->run_frame(kDt);
  EXPECT_EQ(engine->loading_seconds(), total);
}

TEST_F(SceneLoading, BackgroundLoadOfABrokenFileFailsAndKeepsTheScene) {
  // Replaces the good file from set-up before anything has loaded it. The table holds just its
  // path, so the load meets the unregistered type.
  dir.write("scenes/second.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
  ASSERT_EQ(engine->open_scene_now(0), "");
  auto op = engine->load_scene_in_background(1);
  for (int i = 0; i < 10; ++i) engine->run_frame(kDt);
  EXPECT_TRUE(op->failed());
  EXPECT_EQ(engine->active_scene().name(), "First");
}

struct BadFile {
  const char* text;
  const char* expected;  // every one of these words appears in the error
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadFile.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.text << " (error naming " << c.expected << ")"; }

class SceneFileErrors : public ::testing::TestWithParam<BadFile> {};

TEST_P(SceneFileErrors, NameTheFileTheObjectAndTheField) {
  ContentDir dir;
  dir.write("bad.json", GetParam().text);
  Engine engine({dir.root(), 1});
  register_class<Probe>(engine.classes());
  Scene& scene = engine.open_empty_scene();
  std::string err = SceneFileLoader::load(engine, scene, dir.root() / "bad.json");
  ASSERT_FALSE(err.empty());
  EXPECT_NE(err.find("bad.json"), std::string::npos) << err;
  std::string expected = GetParam().expected;
  size_t pos = 0;
  // Splits the expected words at the bars. For 'A'|layer the bar is at 3, so the first word is 'A'
  // with its quotes, the search resumes at 4, and the last word runs to the end.
  while (pos < expected.size()) {
    size_t bar = expected.find('|', pos);
    std::string word = expected.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos);
    EXPECT_NE(err.find(word), std::string::npos) << "missing '" << word << "' in: " << err;
    if (bar == std::string::npos) break;
    pos = bar + 1;
  }
  // Some files fail after a valid object has been read, such as A with a bad component, so the
  // loader has to take back what it had built.
  EXPECT_TRUE(scene.roots().empty()) << "a failed file leaves nothing behind";
}

// Layer 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits, so the range has to be
// checked on the full number. Test names are built from the index because GoogleTest allows no
// punctuation in them and needs them unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileErrors,
    ::testing::Values(
        BadFile{R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "label": 3}]}]}]})",
                "A/B|Probe|'label'|string"},
        BadFile{R"({"objects": [{"name": "A", "components": [{"type": "Probe", "labl": "x"}]}]})", "'A'|labl|no such field"},
        BadFile{R"({"objects": [{"name": "A", "components": [{"type": "Missing"}]}]})", "'A'|Missing|no such component"},
        BadFile{R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "Nowhere/X"}]}]})",
                "'A'|target|Nowhere/X"},
        BadFile{R"({"objects": [{"name": "A", "layer": 40}]})", "'A'|layer"},
        BadFile{R"({"objects": [{"name": "A", "layer": 4294967297}]})", "'A'|layer"},  // not layer 1
        BadFile{R"({"objects": [{"name": "A", "position": [1, 2]}]})", "'A'|position"},
        BadFile{R"({"objects": [{"nam": "A"}]})", "name"},
        BadFile{R"({"objects": [ {"name": "A"}, ]})", "parse"}),
    [](const ::testing::TestParamInfo<BadFile>& p) { return "File" + std::to_string(p.index); });

}  // namespace
}  // namespace hs::test
