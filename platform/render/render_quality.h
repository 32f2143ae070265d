// RenderQuality: what the engine's quality level buys, looked up by the
// renderer at the start of every frame so that a change shows at once.
//
//   level  render scale  post effects          fog         particles
//   0      0.5           half size, no blur    per vertex  25 %
//   1      0.67          half size, no blur    per vertex  50 %
//   2      0.75          half size             per pixel   75 %
//   3      0.85          three quarters        per pixel   100 %
//   4+     1             full size             per pixel   100 %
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
};

// Levels below 0 count as 0, above the table as its last row.
RenderQuality quality_for_level(int level);

}  // namespace hs
