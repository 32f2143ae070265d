// Tiny scenes for the navigation tests, made of triangles in code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <random>
#include <string>

#include <memory>

#include "platform/core/engine.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/static_geometry.h"

namespace hs::navtest {

// An empty live scene with a navigation service and quiet logs.
struct World {
  World() {
    engine.events().set_echo(false);
    engine.open_empty_scene();
  }
  Engine engine;
  Navigation& nav = engine.add_service(std::make_unique<Navigation>(engine));
};

// A flat square of ground, centred on the origin at height y.
inline void add_ground(TriangleSoup& s, float half, float y = 0.0f) {
  const auto base = static_cast<uint32_t>(s.vertices.size());
  // One at a time: GCC 12 takes inserting a braced list for an overflow.
  for (glm::vec3 v : {glm::vec3{-half, y, -half}, {half, y, -half}, {half, y, half}, {-half, y, half}})
    s.vertices.push_back(v);
  for (uint32_t i : {base, base + 2, base + 1, base, base + 3, base + 2}) s.indices.push_back(i);
}

// A closed box; its sides block walkers and its top is too narrow to stand on
// once eroded.
inline void add_box(TriangleSoup& s, const glm::vec3& lo, const glm::vec3& hi) {
  const auto b = static_cast<uint32_t>(s.vertices.size());
  for (int i = 0; i < 8; ++i)
    s.vertices.push_back({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
  const uint32_t faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  for (auto& f : faces)
    for (uint32_t i : {b + f[0], b + f[2], b + f[1], b + f[0], b + f[3], b + f[2]}) s.indices.push_back(i);  // outward
}

// 20 m x 20 m of ground with a wall across the middle: x in [-0.5, 0.5],
// z in [-6, 6], 2 m tall. Walking from x = -5 to x = 5 means going round.
constexpr float kWallHalfX = 0.5f;
constexpr float kWallHalfZ = 6.0f;
inline TriangleSoup wall_scene(float wall_shift_z = 0.0f) {
  TriangleSoup s;
  add_ground(s, 10.0f);
  add_box(s, {-kWallHalfX, 0.0f, -kWallHalfZ + wall_shift_z}, {kWallHalfX, 2.0f, kWallHalfZ + wall_shift_z});
  return s;
}

inline bool inside_wall(const glm::vec3& p, float margin = 0.0f) {
  return std::abs(p.x) < kWallHalfX + margin && std::abs(p.z) < kWallHalfZ + margin;
}

}  // namespace hs::navtest
