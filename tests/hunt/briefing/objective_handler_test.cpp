// The staged objectives: the player rig chosen by "Selection", the kill
// objective's count and time limit, the change from one objective to the
// next behind the fade, the scenario steps of levels 1, 2, 11 and 13, and
// the level data as a scene file writes it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "hunt/screen/briefing_classes.h"
#include "hunt/setup/objective_handler.h"
#include "hunt/setup/setup_classes.h"
#include "hunt/setup/stage_cue.h"
#include "hunt/screen/timer_f.h"
#include "platform/core/engine.h"
#include "platform/render/mesh_visual.h"
#include "platform/store/progress_store.h"
#include "platform/ui/text_label.h"
#include "platform/ui/widget_image.h"
#include "state/game_state.h"
#include "state/progress.h"
#include "tests/platform/core/content_dir.h"
#include "tests/support/frame_step.h"

namespace hs::test {
namespace {

// Each frames(n) call advances n steps of this length, so frames(3) is 0.05 s. The timed tests
// therefore check a little before and a little after a deadline, not exactly on it.
constexpr double kHandlerFrame = 1.0 / 60.0;

// Each test gets its own engine, store and empty scene. Handler fields are filled first, show()
// then creates the handler, and only after that does a test call operations such as
// InitObjeiveMech.
class ObjectiveTest : public ::testing::Test {
 protected:
  // The level index and the handler's static instance live outside the engine, so the state is
  // reset here and again in the destructor. Without that, one test's CurrLevelIndex would carry
  // over into the next.
  ObjectiveTest() {
    reset_game_state();
    engine = std::make_unique<Engine>(EngineConfig{dir.root(), 1});
    register_briefing_classes(engine->classes());
    register_setup_classes(engine->classes());
    engine->events().set_echo(false);
    store = &engine->add_service(std::make_unique<Progress>(ProgressStore::open(dir.root() / "progress.db"))).store();
    engine->open_empty_scene("Game_Play_KV1");
  }
  ~ObjectiveTest() override { reset_game_state(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->run_frame(kHandlerFrame);
  }
  // The call is qualified with test:: because this member hides the support function of the same
  // name. The lambda is the step that function repeats, one handler frame at a time.
  void advance_game(double seconds) { test::advance_game(*engine, seconds, [&] { frames(1); }); }
  Object& make(const std::string& name, Object* parent = nullptr, bool shown = true) {
    Object& o = engine->create_object(name, parent);
    o.set_shown(shown);
    return o;
  }
  // A rig: a body the first-person view hides, the view, and a third child.
  Object& rig(const std::string& name) {
    // The order of the children matters: the rig test reads them by index, 0 for the body, 1 for
    // the view and 2 for the marker.
    Object& r = make(name, nullptr, false);
    make("Body", &r).add<MeshVisual>();
    make("View", &r);
    make("Marker", &r);
    return r;
  }
  // The handler on a hidden object, so a test fills its fields before its
  // creation runs; `show` then creates it.
  ObjectiveHandler& handler() {
    // The cached pointer belongs to the scene that was open when it was made. A test that opens
    // another scene must set handler_ to null first, so that the next call builds a new handler
    // and new labels.
    if (!handler_) {
      Object& o = make("Objectives", nullptr, false);
      handler_ = &o.add<ObjectiveHandler>();
      kills_text = &make("Kills").add<TextLabel>();
      handler_->killedEnemies = Ref<TextLabel>(kills_text);
      // The label sits inside a hidden box, so a test can tell the two steps of a message apart:
      // the text being set, and the box being shown through the label's parent.
      Object& box = make("MessageBox", nullptr, false);
      message = &make("Message", &box).add<TextLabel>();
      handler_->lastcheckpointtext = Ref<TextLabel>(message);
    }
    return *handler_;
  }
  void show() {
    handler().object().set_shown(true);
    frames(1);
  }
  // A kill objective with `n` animals standing hidden in the scene.
  Objective kill_objective(int n, const std::string& prefix = "Animal") {
    // These entries have no prefab, so the handler switches the scene objects themselves on and
    // off instead of copying a template. The names are the prefix plus an index, Animal0, Animal1
    // and so on, and a second objective needs its own prefix for its animals to be found by name.
    Objective o;
    o.type = ObjectiveTypes::Kill;
    for (int i = 0; i < n; ++i) {
      AssociatedObject a;
      a.AObject = make(prefix + std::to_string(i), nullptr, false).ref();
      a.DisableOnNext = true;
      o.AsociatedObjects.push_back(a);
    }
    return o;
  }
  // Levels 0 .. level, each with the given objectives.
  void levels_up_to(int level, const std::vector<Objective>& objectives) {
    // The handler picks its level by CurrLevelIndex, so the list must reach that index. For level
    // 11 this makes 12 entries: 0 to 10 are default levels and entry 11 receives the objectives.
    handler().AllObjectives.assign(size_t(level) + 1, Level{});
    handler().AllObjectives[size_t(level)].All = objectives;
  }

  // Members are destroyed in reverse order, so the directory is declared before the engine and
  // outlives it, along with the progress.db that the engine's service has open there.
  ContentDir dir;
  std::unique_ptr<Engine> engine;
  ProgressStore* store = nullptr;
  ObjectiveHandler* handler_ = nullptr;
  TextLabel* kills_text = nullptr;
  TextLabel* message = nullptr;
};

TEST_F(ObjectiveTest, SelectionMakesOneRigLiveWithoutItsBodyAndThirdChild) {
  struct Case {
    int selection;
    bool first_live, second_live;
  };
  // Selection 2 matches neither rig, so both must stay hidden and keep their body and marker as
  // they were built.
  for (Case c : {Case{0, true, false}, Case{1, false, true}, Case{2, false, false}}) {
    SCOPED_TRACE("Selection " + std::to_string(c.selection));
    engine->open_empty_scene("Game_Play_KV1");
    handler_ = nullptr;
    // The choice has to be in the store before show(), because creating the handler is what
    // applies it; no later call in this test does.
    store->write_int("Selection", c.selection);
    Object& first = rig("Player");
    Object& second = rig("Player1");
    handler().players = first.ref();
    handler().players1 = second.ref();
    show();
    for (auto [r, live] : {std::pair<Object*, bool>{&first, c.first_live}, {&second, c.second_live}}) {
      // shown() follows the rig's visibility, while shown_self() below reads a child's own flag.
      // That is why the view is expected to be on even under a rig that is hidden.
      EXPECT_EQ(r->shown(), live) << r->name();
      EXPECT_EQ(r->child(0)->get<MeshVisual>()->enabled(), !live) << r->name() << ": the body is hidden in view";
      EXPECT_EQ(r->child(2)->shown_self(), !live) << r->name();
      EXPECT_TRUE(r->child(1)->shown_self()) << r->name();
    }
    EXPECT_EQ(statics::ObjectiveHandler::instance.get(), handler_);
  }
}

TEST_F(ObjectiveTest, AKillObjectiveGivesEachAnimalSecondsByTheLevelBand) {
  struct Case {
    int level;
    float limit;
  };
  // With four animals the limits come to 80 s each up to level 5 (320), 60 s from 6 to 10 (240)
  // and 40 s from 11 (160). The cases sit on both sides of each change.
  for (Case c : {Case{3, 320}, Case{5, 320}, Case{6, 240}, Case{7, 240}, Case{10, 240}, Case{11, 160}, Case{12, 160}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    engine->open_empty_scene("Game_Play_KV1");
    handler_ = nullptr;
    auto& timer = make("Timer").add<TimerF>();
    GlobalScripts::CurrLevelIndex = c.level;
    levels_up_to(c.level, {kill_objective(4)});
    show();
    handler().InitObjeiveMech();
    EXPECT_EQ(timer.time, c.limit);
    EXPECT_EQ(handler().Enemies, 4);
    EXPECT_EQ(kills_text->text(), "0/4");
    // find() passes over hidden objects, so here and in the tests below it serves as the check
    // that an animal is switched on. Animal3 is the last of the four.
    EXPECT_TRUE(engine->find("Animal3")) << "the objective's animals are switched on";
  }
}

TEST_F(ObjectiveTest, KillsCountOnAKillObjectiveOnly) {
  GlobalScripts::CurrLevelIndex = 4;
  Objective secure;
  levels_up_to(4, {kill_objective(4), secure});
  show();
  handler().InitObjeiveMech();
  handler().EnemyKilled();
  handler().EnemyKilled();
  EXPECT_EQ(kills_text->text(), "2/4");
  EXPECT_EQ(handler().Enemies, 2);
  EXPECT_EQ(handler().Progress, 0) << "a kill does not move the objectives on";

  // On the secure objective with no animals left to kill, a report changes nothing.
  handler().EnemyKilled();
  handler().EnemyKilled();
  // Progressed moves the index on at once, without a fade. The count is already 4 of 4, so a fifth
  // report that was wrongly counted would show in both KilledEnem and the label.
  handler().Progressed();
  ASSERT_EQ(handler().Enemies, 0);
  handler().EnemyKilled();
  EXPECT_EQ(handler().KilledEnem, 4);
  EXPECT_EQ(kills_text->text(), "4/4");
}

TEST_F(ObjectiveTest, TheNextObjectiveStartsBehindTheFadeAndTheLastOnesCopiesGo) {
  GlobalScripts::CurrLevelIndex = 0;
  Object& prefab = engine->template_library().create_object("DogTemplate");
  Object& point = make("DogPoint");
  point.transform().set_position({5, 0, 7});
  Objective first;
  first.type = ObjectiveTypes::Kill;
  // The four values are the mark to go on the next objective, the template, the scene object, and
  // the slot for the copy, which InitObjeiveMech fills. With a template given, the scene object is
  // only the point where the copy is placed.
  first.AsociatedObjects.push_back({true, prefab.ref(), point.ref(), {}});
  first.AsociatedObjects.push_back({false, {}, make("Keeper", nullptr, false).ref(), {}});
  Objective second = kill_objective(3, "Wolf");
  second.SwitchPlayer = true;
  Object& gate = make("Gate");
  gate.transform().set_position({40, 2, -10});
  second.PositionRef = gate.ref();
  second.Use = true;
  // The door starts shown and the banner hidden, so each has to change for the checks after the
  // fade to pass.
  Object& door = make("Door");
  Object& banner = make("Banner", nullptr, false);
  second.AsociatedObjectsToDisable = {door.ref()};
  second.AsociatedObjectsToEnable = {banner.ref()};
  levels_up_to(0, {first, second});
  Object& player = make("Player");
  handler().Player = player.ref();
  Object& fade = make("Fade", nullptr, false);
  auto& image = fade.add<WidgetImage>();
  image.set_color({0, 0, 0, 0});
  handler().toFade = Ref<WidgetImage>(&image);
  show();

  handler().InitObjeiveMech();
  Object* dog = handler().AllObjectives[0].All[0].AsociatedObjects[0].Instanced.get();
  ASSERT_NE(dog, nullptr) << "the template is copied onto its point";
  EXPECT_EQ(dog->transform().position(), glm::vec3(5, 0, 7));
  // The raw pointer would dangle once the copy is destroyed. The Ref reads as null instead, which
  // is how the test sees that the copy has gone.
  Ref<Object> dog_ref = dog->ref();
  // The total counts both entries, the copied dog and Keeper, whether or not they are marked to
  // go.
  EXPECT_EQ(kills_text->text(), "0/2");

  handler().Progressed();
  handler().StartFade();
  EXPECT_TRUE(fade.shown());
  // Fading in takes a second of game time; the change waits for it.
  advance_game(0.5);
  EXPECT_TRUE(dog_ref.get()) << "nothing changes while the screen is still fading in";
  EXPECT_NEAR(image.color().a, 0.5f, 0.05f);
  // This brings the fade to 1.1 s, just past the full screen at 1 s, where the objects are
  // switched and the player is moved.
  advance_game(0.6);
  EXPECT_FALSE(dog_ref.get()) << "the last objective's copy goes behind the full screen";
  EXPECT_TRUE(engine->find("Keeper")) << "an object not marked to go stays";
  EXPECT_TRUE(engine->find("Wolf2"));
  EXPECT_EQ(handler().Enemies, 3);
  // Enemies is the current stage's count, 3, while the label's total keeps growing: 2 from the
  // first stage plus 3 gives 5.
  EXPECT_EQ(kills_text->text(), "0/5") << "the counter adds the new stage's kills to the first's";
  EXPECT_EQ(player.transform().position(), glm::vec3(40, 2, -10));
  EXPECT_FALSE(door.shown());
  EXPECT_TRUE(banner.shown());
  EXPECT_TRUE(handler().is_fading());
  // Fading out takes a second as well, so by 2.2 s in all the image is clear again and its object
  // hidden.
  advance_game(1.1);
  EXPECT_FALSE(handler().is_fading());
  EXPECT_FALSE(fade.shown());
  EXPECT_EQ(image.color().a, 0.0f);

  // Pause and resume switch the marked animals of the kill objective.
  handler().Pauseenemies();
  EXPECT_FALSE(engine->find("Wolf0"));
  handler().Resumeenemies();
  EXPECT_TRUE(engine->find("Wolf0"));
}

TEST_F(ObjectiveTest, LevelElevenSwitchesItsSecondAnimalOffAndMovesOnAgainThreeSecondsLater) {
  GlobalScripts::CurrLevelIndex = 11;
  // Four objectives give indexes 0 to 3, which leaves room for the delayed step from 2 to 3.
  levels_up_to(11, {kill_objective(2), Objective{}, Objective{}, Objective{}});
  show();
  handler().InitObjeiveMech();
  handler().Progressed();
  EXPECT_EQ(handler().Progress, 1);
  handler().Progressed();
  EXPECT_EQ(handler().Progress, 2);
  EXPECT_FALSE(engine->find("Animal1"));
  // No fade is started here, so the first objective's animals are still standing, and Animal0
  // shows that the scenario step removed Animal1 alone.
  EXPECT_TRUE(engine->find("Animal0"));
  advance_game(2.9);
  EXPECT_EQ(handler().Progress, 2);
  advance_game(0.2);
  EXPECT_EQ(handler().Progress, 3);
  // Four seconds is longer than the three-second delay, so a step that armed itself again would
  // have run by now.
  advance_game(4);
  EXPECT_EQ(handler().Progress, 3) << "the second step does not repeat itself";
}

TEST_F(ObjectiveTest, LevelThirteenDropsItsThirdAndFourthAnimals) {
  GlobalScripts::CurrLevelIndex = 13;
  levels_up_to(13, {kill_objective(4), Objective{}, Objective{}});
  show();
  handler().InitObjeiveMech();
  // The scenario step belongs to index 2, hence two calls. It takes away the animals at positions
  // 2 and 3 and leaves the first two.
  handler().Progressed();
  handler().Progressed();
  EXPECT_TRUE(engine->find("Animal0"));
  EXPECT_TRUE(engine->find("Animal1"));
  EXPECT_FALSE(engine->find("Animal2"));
  EXPECT_FALSE(engine->find("Animal3"));
}

TEST_F(ObjectiveTest, TheMessagesOfLevelsOneAndTwoShowTheirBoxThreeSecondsLater) {
  struct Case {
    int level;
    int progress;
    std::string text;
  };
  // The strings are compared exactly, including their outer spaces and spelling, so an edit to a
  // message in the handler must be repeated here.
  for (const Case& c : {Case{1, 3, " Now Shoot Barral to Destroy Tank "}, Case{1, 4, " Go to the Final Check Point. "},
                        Case{2, 3, "Congratulations All prisoners are free Now"}}) {
    SCOPED_TRACE(c.text);
    engine->open_empty_scene("Game_Play_KV1");
    handler_ = nullptr;
    GlobalScripts::CurrLevelIndex = c.level;
    levels_up_to(c.level, std::vector<Objective>(5));
    show();
    handler().InitObjeiveMech();
    // No game time passes between these calls. The case that ends at 4 also goes through 3, and
    // the later message must be the one left in the label.
    for (int i = 0; i < c.progress; ++i) handler().Progressed();
    EXPECT_EQ(message->text(), c.text);
    Object& box = *message->object().parent();
    advance_game(2.9);
    EXPECT_FALSE(box.shown());
    advance_game(0.2);
    EXPECT_TRUE(box.shown());
    handler().off_highlightedtext();
    EXPECT_FALSE(box.shown());
  }
}

TEST_F(ObjectiveTest, TextOnTextShowsItsTextATenthOfASecondLater) {
  show();
  handler().settextontext("Reach the gate");
  EXPECT_EQ(message->text(), "Reach the gate");
  advance_game(0.05);
  EXPECT_FALSE(message->object().parent()->shown());
  advance_game(0.1);
  EXPECT_TRUE(message->object().parent()->shown());
}

TEST_F(ObjectiveTest, LevelDataComesFromTheSceneFileAndAMisspeltKeyFailsTheLoad) {
  dir.write("scenes.json", R"({"scenes": [{"index": 0, "name": "Staged", "file": "scenes/staged.json"},
                                          {"index": 1, "name": "Bad", "file": "scenes/bad.json"}]})");
  dir.write("templates/dog.json", R"({"object": {"name": "Dog"}})");
  // The file may give an objective's type by name or by number, and 0 reads as Secure. Object
  // references are paths from the scene's root, such as Spawns/A.
  dir.write("scenes/staged.json", R"({"objects": [
    {"name": "Spawns", "children": [{"name": "A", "position": [1, 0, 2]}, {"name": "Gate"}]},
    {"name": "Objectives", "components": [{"type": "ObjectiveHandler", "AllObjectives": [
      {"Name": "Clearing", "All": [
        {"type": "Kill", "AsociatedObjects": [
          {"Prefab": {"template": "templates/dog.json"}, "AObject": "Spawns/A", "DisableOnNext": true}]},
        {"type": 0, "SwitchPlayer": true, "PositionRef": "Spawns/Gate", "Use": true,
         "AsociatedObjectsToEnable": ["Spawns/Gate"]}]}]}]}]})");
  // The key here lacks the final s of AsociatedObjects. The load has to stop and name it, since a
  // key that was silently dropped would leave a kill objective with no animals.
  dir.write("scenes/bad.json", R"({"objects": [
    {"name": "Objectives", "components": [{"type": "ObjectiveHandler", "AllObjectives": [
      {"All": [{"type": "Kill", "AsociatedObject": []}]}]}]}]})");
  ASSERT_EQ(engine->scene_table().load(dir.root() / "scenes.json"), "");
  ASSERT_EQ(engine->open_scene_now("Staged"), "");
  frames(1);
  auto* h = engine->find("Objectives")->get<ObjectiveHandler>();
  ASSERT_EQ(h->AllObjectives.size(), 1u);
  const Level& level = h->AllObjectives[0];
  EXPECT_EQ(level.Name, "Clearing");
  ASSERT_EQ(level.All.size(), 2u);
  EXPECT_EQ(level.All[0].type, ObjectiveTypes::Kill);
  ASSERT_EQ(level.All[0].AsociatedObjects.size(), 1u);
  EXPECT_EQ(level.All[0].AsociatedObjects[0].AObject.get(), engine->find("Spawns/A"));
  ASSERT_NE(level.All[0].AsociatedObjects[0].Prefab.get(), nullptr);
  EXPECT_EQ(level.All[0].AsociatedObjects[0].Prefab->name(), "Dog");
  EXPECT_EQ(level.All[1].type, ObjectiveTypes::Secure);
  EXPECT_EQ(level.All[1].PositionRef.get(), engine->find("Spawns/Gate"));
  // After the first frame AllObjectivesTemp holds the same level data as AllObjectives.
  EXPECT_EQ(h->AllObjectivesTemp, h->AllObjectives);

  const std::string err = engine->open_scene_now("Bad");
  EXPECT_NE(err.find("AsociatedObject"), std::string::npos) << err;
  EXPECT_NE(err.find("unknown key"), std::string::npos) << err;
}

// The stage cue reports each animal of a kill objective that goes down and
// moves the hunt on once all are down, once per objective.
TEST_F(ObjectiveTest, TheStageCueFiresOnceWhenEveryAnimalOfAKillObjectiveIsDown) {
  GlobalScripts::CurrLevelIndex = 0;
  Object& prefab = engine->template_library().create_object("WolfTemplate");
  Objective first;
  first.type = ObjectiveTypes::Kill;
  first.AsociatedObjects.push_back({true, prefab.ref(), make("PointA").ref(), {}});
  first.AsociatedObjects.push_back({true, {}, make("Standing", nullptr, false).ref(), {}});
  levels_up_to(0, {first, kill_objective(1, "Next"), Objective{}});
  // The cue is hidden while its handler and bindings are filled in, for the same reason as the
  // handler: its creation must find them set.
  Object& cue_obj = make("Cue", nullptr, false);
  auto& cue = cue_obj.add<StageCue>();
  cue.handler = Ref<ObjectiveHandler>(&handler());
  // A binding finds its operation by component and operation name at run time, so renaming an
  // operation in the handler breaks these strings without a compile error.
  auto binding = [&](const std::string& op) {
    OperationBinding b;
    b.target = handler().object().ref();
    b.component = "ObjectiveHandler";
    b.operation = op;
    return b;
  };
  cue.on_start_bindings = {binding("InitObjeiveMech")};
  cue.on_down = {binding("EnemyKilled")};
  cue.on_cleared = {binding("Progressed")};
  // The handler is created before the cue is shown, because the cue's start binding calls
  // InitObjeiveMech on it.
  show();
  cue_obj.set_shown(true);
  frames(2);
  ASSERT_TRUE(handler().started()) << "the start bindings ran";
  Object* copy = handler().AllObjectives[0].All[0].AsociatedObjects[0].Instanced.get();
  ASSERT_NE(copy, nullptr);
  // An animal counts as down in either of two ways: the copy is destroyed here, and the standing
  // one is merely hidden further on.
  engine->destroy(*copy);
  frames(3);
  EXPECT_EQ(handler().Progress, 0) << "one animal is still standing";
  EXPECT_EQ(kills_text->text(), "1/2") << "the fallen one is reported once";
  engine->find("Standing")->set_shown(false);
  frames(3);
  EXPECT_EQ(handler().Progress, 1);
  EXPECT_EQ(handler().KilledEnem, 2);
  frames(10);
  EXPECT_EQ(handler().Progress, 1) << "a cleared objective is cued once";
}

}  // namespace
}  // namespace hs::test
