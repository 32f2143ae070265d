// The shipped hunt scene, loaded through the real boot and scene loader at
// every level index: each level spawns at least the kills it asks for, and
// gives a time limit above zero.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/game_boot.h"
#include "hunt/setup/level_managerss_mq.h"
#include "hunt/setup/levels_contoller_mq.h"
#include "hunt/setup/mission_controller.h"
#include "platform/core/engine.h"
#include "state/game_state.h"
#include "tests/platform/core/content_dir.h"

namespace hs::test {
namespace {

// A registered field of the first component of that class in the scene, as
// JSON (read by name, so it holds whichever class carries it).
nlohmann::json field_of(Engine& engine, std::string_view class_name, std::string_view field) {
  for (auto& root : engine.active_scene().roots()) {
    std::vector<Object*> stack{root.get()};
    while (!stack.empty()) {
      Object* o = stack.back();
      stack.pop_back();
      if (Component* c = o->get(class_name)) {
        const FieldInfo* f = c->class_info().field(field);
        if (!f || !f->show) return nullptr;
        return nlohmann::json::parse(f->show(*c));
      }
      for (auto& ch : o->children()) stack.push_back(ch.get());
    }
  }
  return nullptr;
}

TEST(LevelTables, EveryLevelSpawnsTheKillsItNeedsAndGivesTime) {
  ContentDir data;
  BootResult boot = boot_game({.seed = 7, .headless = true, .data_dir = data.root(), .content_dir = {}});
  ASSERT_EQ(boot.error, "");
  Engine& engine = *boot.game.engine;
  engine.events().set_echo(false);
  for (int level = 0; level < kLevelsPerList; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    reset_game_state();
    GlobalScripts::CurrLevelIndex = level;
    ASSERT_EQ(engine.open_scene_now("Game_Play_MQ"), "");
    // The layout a mission level shows starts its set-up a frame later.
    for (int f = 0; f < 3; ++f) engine.run_frame(1.0 / 60.0);
    auto* controller = statics::LevelsContoller_MQ::instance.get();
    ASSERT_NE(controller, nullptr);
    const nlohmann::json kills = field_of(engine, "GamePlay_UI_Handler_B", "kills");
    ASSERT_TRUE(kills.is_array() && kills.size() == static_cast<size_t>(kLevelsPerList)) << kills.dump();

    int spawned = 0;
    if (level < 15) {
      for (auto& a : controller->Animals) spawned += a ? 1 : 0;
      EXPECT_EQ(spawned, controller->Total_TargetCount);
    } else {
      auto* manager = statics::Level_Managerss_MQ::instance.get();
      ASSERT_NE(manager, nullptr);
      MissionController* mission = manager->mission(level - 15);
      ASSERT_NE(mission, nullptr);
      for (auto& a : mission->spawned()) spawned += a ? 1 : 0;
      EXPECT_EQ(spawned, mission->Total_TargetCount);
      // Missions judge their end against entry level - 15 as well.
      EXPECT_LE(kills[level - 15].get<int>(), spawned);
    }
    EXPECT_GE(kills[level].get<int>(), 1);
    EXPECT_LE(kills[level].get<int>(), spawned);
    EXPECT_GT(controller->level_time(level), 0.0f);
  }
  reset_game_state();
}

}  // namespace
}  // namespace hs::test
