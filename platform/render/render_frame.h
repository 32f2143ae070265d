// RenderFrame: one frame as the renderer hands it to a backend: plain
// values gathered from the scene's components after the engine's frame, so
// a backend never walks the scene itself.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/frame_draw_data.h"
#include "platform/render/frustum.h"
#include "platform/render/material.h"
#include "platform/render/mesh_data.h"
#include "platform/render/render_quality.h"
#include "platform/render/scene_atmosphere.h"
#include "platform/render/view_camera.h"

namespace hs {

struct DrawItem {
  std::shared_ptr<const MeshData> mesh;  // the finest level
  // Other detail levels (null: `mesh` alone), and the level each of the
  // first kDetailCameras cameras showed (-1: none yet), which the backend
  // updates as it picks them.
  std::shared_ptr<const DetailLevels> levels;
  mutable int8_t shown_levels[kDetailCameras] = {-1, -1, -1, -1};
  std::shared_ptr<Material> material;
  glm::mat4 model{1.0f};  // the mesh to world, scale of a shared unit mesh included
  BoundingSphere bounds;  // world; what culling tests (skinned meshes are never culled)
  int layer = 0;
  bool casts_shadow = true;
  std::vector<glm::mat4> bones;  // skinned meshes only
};

struct ColorFilterPass {
  std::vector<glm::vec3> ramp;
  glm::vec4 tint{1.0f};
  float strength = 1.0f;
  float heat = 0.0f;  // 0: luminance picks the ramp's colour, 1: heat does
};

struct FocusBlurPass {
  float focus_distance = 10.0f;
  float focus_range = 10.0f;
  float max_radius = 6.0f;
};

struct CameraPass {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 position{0.0f};
  glm::ivec4 rect{0};  // window pixels, origin top left
  uint32_t layer_mask = 0xFFFFFFFFu;
  CameraClear clear = CameraClear::Sky;
  glm::vec4 clear_color{0.0f};
  float near_plane = 0.3f;
  float far_plane = 1000.0f;
  std::vector<ColorFilterPass> filters;
  std::vector<FocusBlurPass> blurs;
};

struct RenderFrame {
  glm::ivec2 size{0};
  std::vector<CameraPass> cameras;  // in drawing order
  std::vector<DrawItem> items;
  Atmosphere atmosphere;
  RenderQuality quality;
  const FrameDrawData* draw_data = nullptr;  // effect and screen layers; may be null
};

struct DrawCounts {
  int total = 0;
  int meshes = 0;
  long long mesh_triangles = 0;  // sent to be drawn, instances counted, before the GPU culls
  long long effect_quads = 0;    // particles drawn, after those out of view are left out
  int shadow_draws = 0;            // of `total`, those into the sun's shadow map
  long long shadow_triangles = 0;  // sent to the sun's shadow map
  bool scene_kept = false;       // the 3D picture was the last frame's, not drawn again
  // The whole window's picture was the last frame's (3D and widgets alike):
  // nothing was drawn, and that frame stays on screen.
  bool picture_kept = false;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Draws `frame` into the window's back buffer. `before_window`, when
  // set, runs once just before the first thing is drawn into that buffer:
  // the 3D, in a target of its own, is drawn and handed to the GL before
  // it, so the last frame's picture can go on screen while the rasteriser
  // works on this one's.
  virtual void draw(const RenderFrame& frame, DrawCounts& counts, const std::function<void()>& before_window) = 0;
  // The pixels of `last`, the frame drawn last, as RGBA8 rows top to
  // bottom; an error text or "".
  virtual std::string read_pixels(const RenderFrame& last, std::vector<uint8_t>& rgba, glm::ivec2& size) = 0;
  // Waits until the GPU has done all the drawing asked of it.
  virtual void finish() = 0;
  // The window lost its picture (uncovered, say): the next frame is drawn
  // whether or not anything in it changed.
  virtual void forget_picture() = 0;
  // The context is gone (and its objects with it): the backend must make
  // no GL call from now on, not even to clean up.
  virtual void abandon() = 0;
};

// The GL backend; needs a current OpenGL 3.3 context. Null, with `error`
// set, when its shaders do not build.
std::unique_ptr<RenderBackend> make_gl_backend(std::string& error);

}  // namespace hs
