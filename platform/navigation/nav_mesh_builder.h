// Navigation mesh builder: voxelises triangles with Recast and turns each
// tile into Detour tile data.
//
// Private to the navigation module. The result is plain bytes (one blob per
// non-empty tile plus the tiling), so it can be cached to a file and handed
// to a Detour mesh without this header naming a library type. Tiles build
// on worker threads; each tile only reads the shared input.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/navigation/nav_settings.h"
#include "platform/physics/static_geometry.h"

namespace hs {

struct NavTiling {
  glm::vec3 origin{0.0f};  // minimum corner of tile (0, 0)
  float tile_width = 0.0f;
  int tiles_x = 0;
  int tiles_z = 0;
  int tile_bits = 0;  // bits of a polygon reference naming the tile
  int poly_bits = 0;  // bits naming a polygon within its tile
};

struct NavMeshData {
  NavTiling tiling;
  std::vector<std::vector<unsigned char>> tiles;  // Detour tile data, one per non-empty tile
};

struct NavBuildOutput {
  bool ok = false;
  std::string error;  // why the build failed, for the log
  NavMeshData data;
  size_t triangles_used = 0;
  size_t triangles_skipped = 0;  // degenerate or not finite
};

// Checks settings and input; "" when a build can go ahead.
std::string validate_nav_input(const TriangleSoup& soup, const NavSettings& settings);

NavBuildOutput build_nav_mesh(const TriangleSoup& soup, const NavSettings& settings);

}  // namespace hs
