// Named operations: the arguments they take (objects and components
// included) through delayed calls and messages, names checked and reported
// once, the class registry's refusals, the validation hook, and two engines
// in one process that share nothing.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/scene_file.h"
#include "tests/platform/core/content_dir.h"
#include "tests/platform/core/probe.h"
#include "tests/support/frame_step.h"

namespace hs::test {
namespace {

// Operations of every shape the binder accepts.
class Switchboard : public Component {
 public:
  // Calls in the order they arrived; tests compare it to see which operations ran and with what
  // argument.
  std::vector<std::string> heard;
  Object* got_object = nullptr;
  Probe* got_probe = nullptr;
  Ref<Probe> got_probe_ref;

  int count(int n) {
    heard.push_back("count " + std::to_string(n));
    return n * 2;  // dropped
  }
  void named(std::string_view s) { heard.push_back("named " + std::string(s)); }
  // Const so that the binder is tried on a const member. The cast is valid because the component
  // itself is not a const object.
  void peek() const { const_cast<Switchboard*>(this)->heard.push_back("peek"); }
  void take_object(Object* o) { got_object = o; }
  void take_probe(Probe* p) { got_probe = p; }
  void take_probe_ref(Ref<Probe> p) { got_probe_ref = p; }
  // A sequence that notes one tick per frame: from 2 it notes tick 2, waits, then notes tick 1.
  // From 0 or below it notes nothing.
  Sequence countdown(int from) {
    for (int i = from; i > 0; --i) {
      heard.push_back("tick " + std::to_string(i));
      co_await next_frame();
    }
  }

  // Ties each name to its member function. Calls, delayed calls and messages use these names, so a
  // name changed here must also change wherever it is used as text.
  static void describe(ClassBuilder<Switchboard>& c) {
    c.operation("count", &Switchboard::count);
    c.operation("named", &Switchboard::named);
    c.operation("peek", &Switchboard::peek);
    c.operation("take_object", &Switchboard::take_object);
    c.operation("take_probe", &Switchboard::take_probe);
    c.operation("take_probe_ref", &Switchboard::take_probe_ref);
    c.operation("countdown", &Switchboard::countdown);
  }
};

// Draining empties the event queue, so each call returns only the lines logged since the one
// before, and events of other kinds are dropped with them.
std::vector<std::string> log_lines(Engine& e) {
  std::vector<std::string> out;
  for (const GameEvent& g : e.events().drain())
    if (g.kind == "log") out.push_back(g.value);
  return out;
}

class Operations : public ::testing::Test {
 protected:
  Operations() {
    engine.events().set_echo(false);
    // Classes are registered before any component is added, and the journal is taken last, so the
    // probe's own creation does not show up in a test.
    register_class<Switchboard>(engine.classes());
    register_class<Probe>(engine.classes());
    engine.open_empty_scene();
    board = &engine.create_object("Board").add<Switchboard>();
    deer = &engine.create_object("Deer");
    probe = &deer->add<Probe>();
    take_journal();
  }
  Engine engine;
  // These three point at things the engine owns. They stay good as long as the test does not
  // destroy the board or the deer.
  Switchboard* board;
  Object* deer;
  Probe* probe;
};

TEST_F(Operations, TheBinderTakesAnyReturnConstMembersViewsAndOneArgumentSequences) {
  EXPECT_TRUE(board->call("count", 3));
  EXPECT_TRUE(board->call("named", "fox"));
  EXPECT_TRUE(board->call("peek"));
  EXPECT_TRUE(board->call("countdown", 2));  // runs to its first wait at once
  EXPECT_EQ(board->heard, (std::vector<std::string>{"count 3", "named fox", "peek", "tick 2"}));
  engine.run_frame(kDt);
  EXPECT_EQ(board->heard.back(), "tick 1");
}

TEST_F(Operations, AnObjectOrComponentArgumentArrivesAsWhatTheOperationAsks) {
  struct Case {
    const char* label;
    Value arg;
    Object* object;
    Probe* probe;
  };
  // An object parameter gets the object itself or the owner of the component passed. A Probe
  // parameter gets the Probe on that object: the deer has one, the board does not, so it arrives
  // as null. Values that are neither object nor component give null for both.
  const std::vector<Case> cases = {
      {"the object", Value(deer), deer, probe},
      {"a component of it", Value(static_cast<Component*>(probe)), deer, probe},
      {"another class on it", Value(static_cast<Component*>(board)), &board->object(), nullptr},
      {"a number", Value(3), nullptr, nullptr},
      {"nothing", Value(), nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The same board serves every case. At the number case got_object must change from the board's
    // object to null, which shows that the operation ran with an empty argument and was not
    // skipped.
    board->call("take_object", c.arg);
    board->call("take_probe", c.arg);
    board->call("take_probe_ref", c.arg);
    EXPECT_EQ(board->got_object, c.object);
    EXPECT_EQ(board->got_probe, c.probe);
    EXPECT_EQ(board->got_probe_ref.get(), c.probe);
  }
}

TEST_F(Operations, DelayedCallsAndMessagesCarryObjectArguments) {
  board->call_later_with("take_object", Value(deer), 0.5);
  engine.run_frame(kDt);
  EXPECT_EQ(board->got_object, nullptr) << "not due yet";
  // With the frame above this makes 41 frames, about 0.68 s, past the delay of 0.5.
  for (int i = 0; i < 40; ++i) engine.run_frame(kDt);
  EXPECT_EQ(board->got_object, deer);

  EXPECT_TRUE(engine.find("Board")->send_message("take_probe", Value(deer)));
  EXPECT_EQ(board->got_probe, probe);

  // A target gone before the call is due arrives as empty, not dangling.
  Object& brief = engine.create_object("Brief");
  // got_object still holds the deer from before, so null at the end proves that this call was made
  // and brought an empty argument. The object is gone after the first of the ten frames, well
  // before the 0.1 s are up.
  board->call_later_with("take_object", Value(&brief), 0.1);
  engine.destroy(brief);
  for (int i = 0; i < 10; ++i) engine.run_frame(kDt);
  EXPECT_EQ(board->got_object, nullptr);
}

TEST_F(Operations, UnknownNamesAreReportedOncePerClassAndName) {
  // Three calls to the unknown name, on two objects of one class, give a single line that names
  // the first object. The call to count is known and adds none.
  board->call_later("Nope", 1.0);
  board->call_later("Nope", 2.0);
  engine.create_object("Board2").add<Switchboard>().call_later("Nope", 1.0);
  board->call_later("count", 1.0);
  auto lines = log_lines(engine);
  ASSERT_EQ(lines.size(), 1u) << "when scheduled, once for Switchboard.Nope";
  EXPECT_NE(lines[0].find("object 'Board': Switchboard has no operation 'Nope'"), std::string::npos) << lines[0];
  EXPECT_TRUE(board->is_call_pending("Nope")) << "still pending, as asked";

  // Messages: nobody answering is fine; a name no class has is reported once.
  EXPECT_FALSE(deer->send_message("count", 1));
  EXPECT_TRUE(log_lines(engine).empty());
  // No registered class has this spelling, so it is logged. The second send, to another object,
  // adds no line because messages are reported once per name.
  EXPECT_FALSE(deer->send_message("Cuont", 1));
  EXPECT_FALSE(engine.find("Board")->send_message("Cuont", 1));
  lines = log_lines(engine);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("object 'Deer': the message 'Cuont' names no operation"), std::string::npos) << lines[0];
}

// Same name as Probe, different class.
class FalseProbe : public Component {
 public:
  // The registry goes by this name and not by the C++ type name, which makes the class clash with
  // Probe.
  static constexpr const char* kClassName = "Probe";
};

TEST(ClassRegistry, RefusesASecondClassOfTheSameName) {
  ClassRegistry classes;
  EXPECT_EQ(classes.add(class_info<Probe>()), "");
  EXPECT_EQ(classes.add(class_info<Probe>()), "") << "the same class again is harmless";
  const std::string err = classes.add(class_info<FalseProbe>());
  EXPECT_NE(err.find("a second component class named Probe was refused"), std::string::npos) << err;
  // After the refusal the name still leads to the class that was registered first.
  EXPECT_EQ(classes.find("Probe"), &class_info<Probe>());
  // Asks whether any registered class has an operation of this name.
  EXPECT_TRUE(classes.has_operation("ping"));
  EXPECT_FALSE(classes.has_operation("pong"));
}

// Clamps what a scene file sets, and refuses what cannot be mended.
class Lens : public Component {
 public:
  float zoom = 1.0f;
  std::string mode = "day";
  static void describe(ClassBuilder<Lens>& c) {
    c.field("zoom", &Lens::zoom);
    c.field("mode", &Lens::mode);
    // Names the check that the loader runs once the fields from the file are set.
    c.validate(&Lens::check);
  }
  // Mends zoom in place by clamping it to 1 to 8, but returns an error text for an unknown mode.
  // An empty result means the component is accepted.
  std::string check() {
    zoom = std::clamp(zoom, 1.0f, 8.0f);
    return mode == "day" || mode == "night" ? "" : "mode is day or night, not " + mode;
  }
};

TEST(ValidationHook, RunsAfterAFileSetsTheFields) {
  ContentDir dir;
  Engine engine({dir.root(), 1});
  register_class<Lens>(engine.classes());
  Scene& scene = engine.open_empty_scene();
  dir.write("wide.json", R"({"objects": [{"name": "Scope", "components": [{"type": "Lens", "zoom": 40}]},
                                         {"name": "Spare", "components": [{"type": "Lens", "zoom": 0.1}]}]})");
  // Zoom 40 comes out as 8 and 0.1 as 1, and neither is an error.
  ASSERT_EQ(SceneFileLoader::load(engine, scene, dir.root() / "wide.json"), "");
  EXPECT_EQ(scene.root("Scope")->get<Lens>()->zoom, 8.0f);
  EXPECT_EQ(scene.root("Spare")->get<Lens>()->zoom, 1.0f);
  dir.write("bad.json", R"({"objects": [{"name": "Scope", "components": [{"type": "Lens", "mode": "dusk"}]}]})");
  const std::string err = SceneFileLoader::load(engine, scene, dir.root() / "bad.json");
  EXPECT_NE(err.find("bad.json: object 'Scope': component 'Lens': mode is day or night, not dusk"), std::string::npos)
      << err;
  // The two are Scope and Spare from the first file. The Scope of the bad file is not kept,
  // although its error came only after its fields were set.
  EXPECT_EQ(scene.roots().size(), 2u) << "the bad file left nothing behind";
}

// A type used by this test alone, to ask each engine for its own shared instance.
struct Marker {
  int reads = 0;
};

TEST(TwoEngines, ShareNoState) {
  ContentDir dir;
  dir.write("scene.json", R"({"objects": [{"name": "Deer", "tag": "Animal", "components": [{"type": "Probe"}]}]})");
  // Both engines get the same settings and content folder, so any difference below comes from what
  // was done to each one.
  Engine a({dir.root(), 1});
  Engine b({dir.root(), 1});
  a.events().set_echo(false);
  b.events().set_echo(false);
  register_class<Probe>(a.classes());
  Scene& in_a = a.open_empty_scene();
  Scene& in_b = b.open_empty_scene();

  // Classes: known to the engine that registered them only.
  EXPECT_EQ(SceneFileLoader::load(a, in_a, dir.root() / "scene.json"), "");
  // The same file fails here because Probe was registered with the first engine only.
  EXPECT_NE(SceneFileLoader::load(b, in_b, dir.root() / "scene.json").find("no such component class"),
            std::string::npos);
  EXPECT_NE(in_a.root("Deer")->get<Probe>(), nullptr);
  // Finds and tags: each engine sees its own objects.
  a.create_object("Stag").set_tag("Animal");
  EXPECT_NE(a.find_with_tag("Animal"), nullptr);
  EXPECT_EQ(b.find("Stag"), nullptr);
  // The failed load left no deer in this engine, and the first engine's animals must not show up
  // here.
  EXPECT_EQ(b.find_with_tag("Animal"), nullptr);
  Object& other = b.create_object("Stag");
  EXPECT_EQ(b.find("Stag"), &other);
  EXPECT_NE(a.find("Stag"), &other);
  // Libraries of shared content.
  a.library<Marker>().reads = 3;
  EXPECT_EQ(b.library<Marker>().reads, 0);
  // Asking again returns the same instance, so the value set above lasts within its engine.
  EXPECT_EQ(&a.library<Marker>(), &a.library<Marker>());
  // Reports once: once per engine.
  a.report_once("k", "from a");
  // The same key in both engines: if the record of reported keys were shared, this second line
  // would be swallowed.
  b.report_once("k", "from b");
  EXPECT_EQ(log_lines(a), std::vector<std::string>{"from a"});
  EXPECT_EQ(log_lines(b), std::vector<std::string>{"from b"});
  // Time and random numbers.
  a.run_frame(0.5);
  EXPECT_EQ(b.clock().frame_count(), 0u);
  // Both engines start from the same point in the number sequence. The first draws twice and the
  // second once, and that one must equal the first engine's first number; a shared generator would
  // hand out its third.
  const int a1 = a.random().range(0, 1000000);
  a.random().range(0, 1000000);
  EXPECT_EQ(b.random().range(0, 1000000), a1) << "b's numbers did not move on with a's";
}

}  // namespace
}  // namespace hs::test
