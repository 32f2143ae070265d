// A hunt-sized physics scene for the benchmarks: rolling terrain, 200
// trees, 30 animals of five hit-zone colliders on a kinematic body, 50
// loose rigid bodies and 30 kinematic capsule walkers, plus a fixed set of
// rays from the hunter's stand (half aimed at animals, half at the land).
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace hs::bench {

struct Ray {
  glm::vec3 origin, direction;
};

struct HuntWorld {
  static constexpr float kSize = 400.0f;  // metres of terrain along X and Z
  static constexpr int kTrees = 200, kAnimals = 30, kLoose = 50, kWalkers = 30;
  static constexpr float kRayLength = 2000.0f;

  // with_agents: walkers also carry navigation agents (when the module is built).
  explicit HuntWorld(bool with_agents);

  // Moves animals and walkers along their circles by one step's worth.
  void move_movers(float t);
  // Throws loose bodies that have come to rest back into the air.
  void rethrow_resting();

  Engine engine;
  PhysicsWorld* world = nullptr;
  std::vector<Object*> animals, walkers, loose;
  std::vector<glm::vec3> mover_centres;
  std::vector<Ray> rays;
  float terrain_height(float x, float z) const;

 private:
  Object* ground_ = nullptr;
};

}  // namespace hs::bench
