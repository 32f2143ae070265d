// A small hunt for the animals' components: an engine with the progress
// store and a content folder for templates, the player tagged "Player",
// and a frame stepper.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "hunt/animals/animal_classes.h"
#include "hunt/screen/gameplay_ui_handler.h"
#include "hunt/weapon/weapon_classes.h"
#include "platform/core/engine.h"
#include "platform/store/progress_store.h"
#include "state/game_state.h"
#include "state/progress.h"
#include "tests/platform/core/content_dir.h"
#include "tests/support/frame_step.h"

namespace hs::test {

inline constexpr double kFrame = 1.0 / 60.0;

class AnimalsTest : public ::testing::Test {
 protected:
  AnimalsTest() : engine(EngineConfig{dir.root(), 1}) {
    reset_game_state();
    register_weapon_classes(engine.classes());
    register_animal_classes(engine.classes());
    engine.events().set_echo(false);
    engine.open_empty_scene("Hunt");
    store = &engine.add_service(std::make_unique<Progress>(ProgressStore::open(dir.root() / "progress.db"))).store();
  }
  ~AnimalsTest() override { reset_game_state(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.run_frame(kFrame);
  }
  void advance_game(double seconds) { test::advance_game(engine, seconds, [&] { frames(1); }); }
  Object& player(const glm::vec3& at = glm::vec3(0.0f)) {
    Object& p = engine.create_object("Player");
    p.set_tag("Player");
    p.transform().set_position(at);
    return p;
  }
  // The hunt screen, tagged "GameController" as in the hunt scene, with its
  // failed panel and blood overlay (both hidden) and `kills` needed on every level.
  GamePlay_UI_Handler_B& hunt_screen(int kills) {
    Object& o = engine.create_object("GameController");
    o.set_tag("GameController");
    Object& failed = engine.create_object("FailedPanel");
    failed.set_shown(false);
    Object& blood = engine.create_object("BloodImage");
    blood.set_shown(false);
    auto& screen = o.add<GamePlay_UI_Handler_B>();
    screen.failedPanel = failed.ref();
    screen.BloodImage = blood.ref();
    screen.kills.assign(30, kills);
    return screen;
  }
  // A template written into the content folder and loaded.
  Object& template_of(const std::string& file, const std::string& json) {
    dir.write(file, json);
    Object* t = engine.load_template(file);
    EXPECT_NE(t, nullptr) << engine.last_template_error();
    return *t;
  }

  ContentDir dir;
  Engine engine;
  ProgressStore* store = nullptr;
};

}  // namespace hs::test
