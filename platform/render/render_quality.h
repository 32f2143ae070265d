// RenderQuality: what the engine's quality level buys, looked up by the
// renderer at the start of every frame so that a change shows at once.
//
//   level  render scale  post effects          fog         particles  textures
//   0      0.5           half size, no blur    per vertex  25 %       bilinear
//   1      0.67          half size, no blur    per vertex  50 %       bilinear
//   2      0.75          half size             per pixel   75 %       bilinear
//   3      0.85          three quarters        per pixel   100 %      trilinear
//   4+     1             full size             per pixel   100 %      trilinear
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
};

// Levels below 0 count as 0, above the table as its last row.
RenderQuality quality_for_level(int level);

}  // namespace hs
