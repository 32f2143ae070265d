// RenderQuality: what the engine's quality level buys, looked up by the
// renderer at the start of every frame so that a change shows at once.
//
//   level  render scale  post effects          fog         particles  textures   sun's shadows
//   0      0.5           half size, no blur    per vertex  25 %       bilinear   under animals only
//   1      0.67          half size, no blur    per vertex  50 %       bilinear   512, to 45 m, 1 tap, 1 in 2
//   2      0.75          half size             per pixel   75 %       bilinear   768, to 60 m, 1 tap, 1 in 2
//   3      0.85          three quarters        per pixel   100 %      trilinear  2048, to 110 m, 4 taps
//   4+     1             full size             per pixel   100 %      trilinear  2048, to 150 m, 4 taps
//
// The sun's shadow map covers the ground from the camera out to the
// distance given; animals beyond it (and at level 0 all of them) get a
// soft shadow at their feet instead. "1 in 2": the map is drawn anew every
// second frame (what moves trails its shadow by up to two frames).
//
// Render scale is the 3D picture's size against the window's (the screen
// widgets are always drawn at full size); the post effects' size is that
// of the camera's own picture before its colour filter and focus blur run.
#pragma once

namespace hs {

struct RenderQuality {
  float render_scale = 1.0f;
  float post_scale = 1.0f;
  bool focus_blur = true;
  bool vertex_fog = false;
  float particle_share = 1.0f;  // of each effect's max_particles
  // Textures blend between their two nearest mipmap sizes (else they take
  // the nearest one, at half the sampling cost).
  bool trilinear = true;
  int shadow_size = 2048;          // texels across the sun's shadow map; 0: none
  float shadow_distance = 120.0f;  // metres ahead of the camera it covers
  bool soft_shadows = true;        // four filtered taps a pixel, else one
  int shadow_every = 1;            // frames between new shadow maps
};

// Levels below 0 count as 0, above the table as its last row.
RenderQuality quality_for_level(int level);

}  // namespace hs
