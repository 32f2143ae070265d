// A small hunt screen for the screen tests: the controller with its panels,
// texts, rifle models and the five zone pictures, a bare rifle with three
// scope overlays and a zoom slider, the timer and the tutorial, in a scene
// named like the hunt so that Next and Restart reload it (as "hunt.json",
// whose one root "Reloaded" tells a test that the reload happened).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hunt/screen/gameplay_ui_handler.h"
#include "hunt/screen/screen_classes.h"
#include "hunt/screen/timer_f.h"
#include "hunt/screen/tutorial_handler.h"
#include "hunt/weapon/gun.h"
#include "hunt/weapon/weapon_classes.h"
#include "platform/core/engine.h"
#include "platform/store/progress_store.h"
#include "platform/ui/text_label.h"
#include "platform/ui/value_slider.h"
#include "platform/ui/widget_image.h"
#include "state/game_state.h"
#include "state/progress.h"
#include "tests/platform/core/content_dir.h"
#include "tests/support/frame_step.h"

namespace hs::test {

// A test calls build() once per scene, then start_hunt(), then kills or taps. The pointers below
// are plain pointers into the open scene: after a reload or a new scene they must not be used
// until build() has set them again.
class ScreenTest : public ::testing::Test {
 protected:
  // One frame's length, shared by every helper. Waits in the tests stay at least a few frames away
  // from the moment they look for.
  static constexpr double kDt = 1.0 / 60.0;
  // Its four letters are counted on by the tests: at 0.125 s each the story lasts half a second.
  static constexpr const char* kStory = "GOOD";

  void SetUp() override {
    reset_game_state();
    // Index 3 and the name match the scene opened at the end of SetUp, so a reload of the hunt
    // finds its way to the file with the "Reloaded" root.
    dir.write("scenes.json", R"({"scenes": [
        {"index": 1, "name": "MainMenu_MQ", "file": "menu.json"},
        {"index": 3, "name": "Game_Play_MQ", "file": "hunt.json"}]})");
    dir.write("menu.json", R"({"objects": [{"name": "Menu"}]})");
    dir.write("hunt.json", R"({"objects": [{"name": "Reloaded"}]})");
    engine = std::make_unique<Engine>(EngineConfig{dir.root(), 1});
    ASSERT_EQ(engine->scene_table().load(dir.root() / "scenes.json"), "");
    register_weapon_classes(engine->classes());
    register_screen_classes(engine->classes());
    engine->events().set_echo(false);
    // The engine owns the service and the service owns the store; the fixture keeps a pointer that
    // is good for as long as the engine lives.
    store = &engine->add_service(std::make_unique<Progress>(ProgressStore::open(dir.root() / "progress.db"))).store();
    engine->open_empty_scene("Game_Play_MQ", 3);
  }
  // The statics belong to the whole process. Clearing them here as well as in SetUp keeps a test's
  // level, flags and kills from reaching tests of other fixtures.
  void TearDown() override { reset_game_state(); }

  Object& make(const std::string& name, Object* parent = nullptr, bool shown = true) {
    Object& o = engine->create_object(name, parent);
    o.set_shown(shown);
    return o;
  }
  TextLabel& label(const std::string& name, Object* parent = nullptr, bool shown = true) {
    return make(name, parent, shown).add<TextLabel>();
  }

  // Builds the screen for a level (before its creation runs) and runs one frame.
  void build(int level, std::vector<int32_t> kills = std::vector<int32_t>(30, 2)) {
    // Set before anything is created, since the screen picks its entry in the per-level tables by
    // this index.
    GlobalScripts::CurrLevelIndex = level;
    Object& rifle = make("Rifle");
    gun = &rifle.add<Gun>();
    gun->set_enabled(false);  // a bare rifle: only its overlays and slider are read
    statics::Gun::instance.set(gun);
    // Hidden at first, so that a canvas found shown after build() was shown by the screen's
    // creation.
    Object& canvas = make("Canvas", nullptr, false);
    for (int k = 0; k < 3; ++k) gun->crossHairOwnUse.push_back(make("Scope" + std::to_string(k), &canvas, false).ref());
    slider = &make("ZoomSlider", &canvas).add<ValueSlider>();
    slider->set_range(0.0f, 3.0f);
    gun->mainSlider = Ref<ValueSlider>(slider);

    Object& root = make("HuntScreen", nullptr, false);
    root.set_tag("GameController");
    screen = &root.add<GamePlay_UI_Handler_B>();
    screen->kills = std::move(kills);
    // The organ levels as the shipped table has them.
    screen->organs.assign(30, "");
    // 28 and 29 are the missions that repeat the organ levels 13 and 14, so each pair has to name
    // the same organ.
    screen->organs[13] = screen->organs[28] = "Brain";
    screen->organs[14] = screen->organs[29] = "Heart";
    screen->story = kStory;
    screen->UICanvas = canvas.ref();
    auto panel = [&](const char* name) { return make(name, &canvas, false).ref(); };
    screen->successPanel = panel("Success");
    screen->failedPanel = panel("Failed");
    fail_reason = &label("Reason", screen->failedPanel.get(), true);
    // The reason is shown within its panel from the start, but this line is hidden, so a test that
    // finds it shown knows that the failure switched it on.
    fail_organ = &label("Organ", screen->failedPanel.get(), false);
    screen->FailReason = Ref<TextLabel>(fail_reason);
    screen->FailOrgan = Ref<TextLabel>(fail_organ);
    screen->pausedPanel = panel("Paused");
    screen->loadingPanel = panel("Loading");
    screen->ObjectivePanel = panel("Objective");
    screen->GoodJobPanel = panel("GoodJobPanel");
    screen->GoodJobText = Ref<TextLabel>(&label("GoodJobText", &canvas, false));
    loading_bar = &make("Bar", &canvas).add<WidgetImage>();
    loading_bar->set_fill_amount(0.0f);
    screen->loadingimage = Ref<WidgetImage>(loading_bar);
    screen->HuntedAnimal = Ref<TextLabel>(&label("Kills", &canvas));
    hit_text = &label("HitText", &canvas, false);
    // The order is a contract: the screen shows a picture by its child index, and the hit message
    // test expects the body at 0 and the head at 1.
    for (const char* zone : {"Body", "Head", "Brain", "Heart", "Lungs"}) make(zone, &hit_text->object(), false);
    screen->hitText = Ref<TextLabel>(hit_text);
    score_text = &label("ScoreText", &canvas, false);
    screen->ScoreText = Ref<TextLabel>(score_text);
    // Three of each, so a test can tell the chosen rifle from one before it and one after it.
    for (int k = 0; k < 3; ++k) {
      screen->GunsModel.push_back(make("Model" + std::to_string(k), &root).ref());
      screen->GunsBolt.push_back(make("Bolt" + std::to_string(k), &root).ref());
      screen->DummyGuns.push_back(make("Dummy" + std::to_string(k), &root).ref());
    }

    Object& timer_obj = make("Timer", &canvas);
    timer = &timer_obj.add<TimerF>();
    timer_text = &timer_obj.add<TextLabel>();
    timer->timerText = Ref<TextLabel>(timer_text);
    timer->Timeup = make("TimeUp", &canvas, false).ref();

    Object& tutorial_obj = make("Tutorial", &canvas);
    tutorial = &tutorial_obj.add<TutorialHandler>();
    for (int k = 0; k < 5; ++k) tutorial->TutorialObjects.push_back(make("Hint" + std::to_string(k), &tutorial_obj, false).ref());

    root.set_shown(true);  // hidden until now so that its creation runs with everything in place
    frames(1);
  }

  void frames(int n) {
    for (int k = 0; k < n; ++k) engine->run_frame(kDt);
  }
  // Adding a half rounds to the nearest frame. 0.15 s is 9 frames, but the division may give
  // slightly less than 9, and plain truncation would then lose one.
  void advance_real(double seconds) { frames(int(seconds / kDt + 0.5)); }
  // The name needs its namespace here: inside the class this method hides the free function of the
  // same name.
  void advance_game(double seconds) { test::advance_game(*engine, seconds, [&] { frames(1); }); }
  // The hunt as the briefing leaves it, with the objective popup closed.
  void start_hunt() {
    // No briefing runs in this scene, so its hold on the clock is let go by hand; otherwise game
    // time would not run at its normal pace.
    engine->time().release(TimeClaim::kBriefing);
    screen->OnObjectiveOk();
  }
  void kill(int n = 1) {
    for (int k = 0; k < n; ++k) {
      // The count goes up before the verdict is asked for, and the verdict is asked for after
      // every kill, so kill(2) also passes through the state after the first one.
      ++statics::DamageManager::KilledAnimal;
      screen->Complete_level();
    }
  }
  void last_shot(bool brain, bool heart, bool lungs) {
    // All three flags are written each time, so nothing of an earlier shot is left. They then hold
    // until the next call.
    statics::bulletRayHit::brain_s = brain;
    statics::bulletRayHit::Heart_s = heart;
    statics::bulletRayHit::lung_s = lungs;
  }
  // Reads the object's own switch, not whether its parents are shown too: a child of a hidden
  // canvas can still count as shown. An unset reference counts as hidden.
  bool shown(const Ref<Object>& o) const { return o && o->shown_self(); }
  bool reloaded() const { return engine->active_scene().root("Reloaded") != nullptr; }
  // Looks through the waiting events without taking them out, so it can be asked several times.
  // The line has to match in full.
  bool logged(const std::string& line) const {
    for (const GameEvent& e : engine->events().pending())
      if (e.kind == "log" && e.value == line) return true;
    return false;
  }

  // Declared before the engine so that it is destroyed after it: the progress database lies in
  // this directory and is open while the engine lives.
  ContentDir dir;
  std::unique_ptr<Engine> engine;
  ProgressStore* store = nullptr;
  Gun* gun = nullptr;
  ValueSlider* slider = nullptr;
  GamePlay_UI_Handler_B* screen = nullptr;
  WidgetImage* loading_bar = nullptr;
  TextLabel* hit_text = nullptr;
  TextLabel* score_text = nullptr;
  TextLabel* fail_reason = nullptr;
  TextLabel* fail_organ = nullptr;
  TimerF* timer = nullptr;
  TextLabel* timer_text = nullptr;
  TutorialHandler* tutorial = nullptr;
};

}  // namespace hs::test
