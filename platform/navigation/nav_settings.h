// Navigation mesh settings: the walker the mesh is carved for and the
// resolution it is carved at.
//
// The defaults suit four-legged game from deer to bear: half a metre of
// clearance from walls and trunks, 1.8 m of headroom, 0.6 m steps and
// slopes up to 45 degrees. Every field except `build_threads` goes into the
// cache key, so changing one rebuilds the mesh.
#pragma once

namespace hs {

struct NavSettings {
  float agent_radius = 0.5f;        // metres kept clear of walls and obstacles
  float agent_height = 1.8f;        // headroom below overhangs
  float max_climb = 0.6f;           // tallest step walked up
  float max_slope_degrees = 45.0f;  // steepest walkable ground
  float cell_size = 0.3f;           // horizontal voxel size; about radius / 2
  // Vertical voxel size. The surface lies up to one of these above the
  // ground it was made from, so it is kept small; it costs little.
  float cell_height = 0.1f;
  int tile_size = 64;                   // cells per tile side; large maps get larger tiles
  int min_region_cells = 8;             // islands smaller than this square are dropped
  int merge_region_cells = 20;          // regions smaller than this square are merged
  float max_edge_length = 12.0f;        // metres; longest polygon edge along a border
  float max_edge_error = 1.3f;          // cells the outline may stray from the voxels
  float detail_sample_distance = 6.0f;  // cells between height samples of the surface
  float detail_max_error = 1.0f;        // cell heights the surface may stray
  // Worker threads for the build; 0 takes the machine's, at most 8. Tiles
  // are independent, so the result is the same for any count.
  int build_threads = 0;
};

}  // namespace hs
