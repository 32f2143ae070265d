// The shipped hunt scene, loaded through the real boot and scene loader: at
// every level index it spawns at least the kills the level asks for and
// gives a time limit above zero; its scenery stands on the ground, apart,
// and off every line of sight from a player position to a spawn point.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/game_boot.h"
#include "hunt/setup/level_managerss_mq.h"
#include "hunt/setup/levels_contoller_mq.h"
#include "hunt/setup/mission_controller.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh_visual.h"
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

// The game as a launch boots it, with the shipped content, headless.
class ShippedGame : public ::testing::Test {
 protected:
  void SetUp() override {
    boot = boot_game({.seed = 7, .headless = true, .data_dir = data.root(), .content_dir = {}, .verbose = false});
    ASSERT_EQ(boot.error, "");
    boot.game.engine->events().set_echo(false);
  }
  void TearDown() override { reset_game_state(); }

  ContentDir data;
  BootResult boot;
  Engine& game() { return *boot.game.engine; }
};

TEST_F(ShippedGame, EveryLevelSpawnsTheKillsItNeedsAndGivesTime) {
  Engine& engine = game();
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
    }
    EXPECT_GE(kills[level].get<int>(), 1);
    EXPECT_LE(kills[level].get<int>(), spawned);
    // A standard level spares the player one animal: a miss that scares one
    // off, or a charge that must be stopped, does not lose the level.
    if (level < 15) {
      EXPECT_LT(kills[level].get<int>(), spawned) << "no spare animal";
    }
    EXPECT_GT(controller->level_time(level), 0.0f);
  }
}

// Both game scenes stand on the environment module's map (and the staged
// hunt has no level controller for the infrared button): each loads whole
// in every environment.
TEST_F(ShippedGame, BothGameScenesLoadInEveryEnvironment) {
  Engine& engine = game();
  for (const char* scene : {"Game_Play_MQ", "Game_Play_KV1"})
    for (int env = 0; env < 4; ++env) {
      SCOPED_TRACE(std::string(scene) + " environment " + std::to_string(env));
      reset_game_state();
      statics::Game_Controller_MQ::Forest = env == 0 || env == 3;
      statics::Game_Controller_MQ::Snow = env == 1;
      statics::Game_Controller_MQ::Desert = env == 2 || env == 3;
      GlobalScripts::CurrLevelIndex = 13;
      EXPECT_EQ(engine.open_scene_now(scene), "");
      engine.run_frame(1.0 / 60.0);
    }
}

std::vector<Object*> children(Object* root) {
  std::vector<Object*> out;
  if (root)
    for (auto& c : root->children()) out.push_back(c.get());
  return out;
}

TEST_F(ShippedGame, TheQuarryIsInSightAndTheSceneryStandsOnTheGroundApart) {
  Engine& engine = game();
  reset_game_state();
  GlobalScripts::CurrLevelIndex = 5;
  ASSERT_EQ(engine.open_scene_now("Game_Play_MQ"), "");
  engine.run_frame(1.0 / 60.0);
  auto* physics = engine.service<PhysicsWorld>();
  ASSERT_NE(physics, nullptr);
  physics->update_from_transforms();
  Object* scenery = engine.find("Environment/Scenery");
  Object* ground = engine.find("Environment/Ground");
  ASSERT_TRUE(scenery && ground);

  std::vector<Object*> spawns = children(engine.find("LevelsController/SpawnPoints"));
  for (Object* layout : children(engine.find("LevelManager")))
    for (Object* p : children(layout->child("SpawnPoints"))) spawns.push_back(p);
  const auto players = children(engine.find("LevelsController/PlayerPositions"));
  ASSERT_GE(spawns.size(), 8u);
  ASSERT_FALSE(players.empty());
  // Nothing drawn stands in the way: no piece's bounds touch a sight line,
  // and the ground does not rise across one.
  const auto pieces_drawn = scenery->get_all_in_children<MeshVisual>(true);
  ASSERT_GT(pieces_drawn.size(), 100u);
  for (Object* player : players)
    for (Object* spawn : spawns) {
      const glm::vec3 eye = player->transform().position() + glm::vec3(0, 1.6f, 0);
      const glm::vec3 quarry = spawn->transform().position() + glm::vec3(0, 1.0f, 0);
      for (MeshVisual* mesh : pieces_drawn) {
        const BoundingSphere b = mesh->world_bounds();
        const glm::vec3 d = quarry - eye;
        const float t = std::clamp(glm::dot(b.centre - eye, d) / glm::dot(d, d), 0.0f, 1.0f);
        EXPECT_GT(glm::length(eye + t * d - b.centre), b.radius)
            << mesh->object().path() << " stands between " << player->path() << " and " << spawn->path();
      }
      for (const RayHit& hit : physics->raycast_all(eye, quarry - eye, glm::length(quarry - eye)))
        EXPECT_NE(hit.object, ground) << "a rise of the ground hides " << spawn->path();
    }

  size_t pieces = 0;
  for (Object* group : children(scenery))
    for (Object* piece : children(group)) {
      ++pieces;
      const glm::vec3 at = piece->transform().position();
      std::optional<float> ground_y;
      for (const RayHit& hit : physics->raycast_all(at + glm::vec3(0, 80, 0), {0, -1, 0}, 200.0f)) {
        if (hit.object == ground) ground_y = hit.point.y;
        else if (hit.object != piece)
          ADD_FAILURE() << piece->path() << " stands inside " << hit.object->path();
      }
      ASSERT_TRUE(ground_y) << piece->path() << " is off the map";
      EXPECT_LE(at.y, *ground_y + 0.05f) << piece->path() << " floats";
      EXPECT_GE(at.y, *ground_y - 1.5f) << piece->path() << " is buried";
    }
  EXPECT_GT(pieces, 100u);
}

}  // namespace
}  // namespace hs::test
