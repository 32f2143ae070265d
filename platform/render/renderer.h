// Renderer: the engine service that draws each frame, after
// `Engine::run_frame`: every enabled ViewCamera in depth order (its sky or
// clear, the MeshVisuals and effect-layer entries on its layers, its post
// effects), then FrameDrawData's screen layer over everything.
//
// Two backends: null (headless: nothing is drawn, every component works
// the same) and OpenGL, attached to an open Window. The renderer also owns
// the live Atmosphere (fog, sky, light) and the material library.
//
//   Window window;
//   std::string err = window.open("huntscope", 1280, 720);
//   auto& renderer = engine.add_service(std::make_unique<Renderer>(engine));
//   if (err.empty()) err = renderer.attach(window);
//   ... each frame: engine.run_frame(dt); renderer.draw_frame(); window.swap();
//   renderer.save_screenshot("shot.png");
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/service.h"
#include "platform/render/material_library.h"
#include "platform/render/model_file.h"
#include "platform/render/render_frame.h"
#include "platform/render/render_quality.h"
#include "platform/render/scene_atmosphere.h"

namespace hs {

class Engine;
class Window;
class MeshVisual;
class ViewCamera;

class Renderer : public Service {
 public:
  explicit Renderer(Engine& engine);
  ~Renderer() override;

  // Draws into the window from now on. If the window closes first, the
  // renderer falls back to drawing nothing.
  // Returns an error text, or "" when attached; on error the null backend stays.
  std::string attach(Window& window);
  // Back to drawing nothing.
  void detach();
  bool drawing() const { return window_ != nullptr; }

  // Draws the frame the engine just ran into the window's back buffer.
  // The window's size goes into FrameDrawData for the next frame's layout.
  // `before_window` runs once, drawn or not, just before the back buffer is
  // first drawn into (after the 3D, which has a target of its own, is
  // handed to the GL): where the frame before goes on screen.
  void draw_frame(const std::function<void()>& before_window = {});
  // Blocks until the GPU has finished the frames drawn so far (benchmarks
  // time the whole frame with it); nothing to wait for when headless.
  void wait_for_gpu();
  // Draw calls of the last frame: all, and those of scene meshes alone.
  int draw_calls() const { return draw_calls_; }
  int mesh_draw_calls() const { return mesh_draw_calls_; }
  // Triangles of the scene meshes drawn last frame (back faces included).
  long long mesh_triangles() const { return mesh_triangles_; }
  // Particles drawn last frame (those out of view are left out).
  long long effect_quads() const { return effect_quads_; }
  // Draws and triangles of last frame's sun shadow map (of draw_calls and
  // apart from mesh_triangles).
  int shadow_draws() const { return shadow_draws_; }
  long long shadow_triangles() const { return shadow_triangles_; }
  // Whether the last frame's 3D picture was the one before's, kept and not
  // drawn again (nothing in it changed: a menu over a still scene).
  bool scene_kept() const { return scene_kept_; }
  // Whether the last frame drew nothing at all: its whole picture, widgets
  // included, was the one before's, which stays on screen.
  bool picture_kept() const { return picture_kept_; }
  // The window lost its picture: the next frame is drawn in full.
  void redraw_window();

  // The last drawn frame, RGBA8 rows top to bottom. Error text, or "".
  std::string read_pixels(std::vector<uint8_t>& rgba, glm::ivec2& size);
  std::string save_screenshot(const std::filesystem::path& png);

  Atmosphere& atmosphere() { return atmosphere_; }
  const Atmosphere& atmosphere() const { return atmosphere_; }
  MaterialLibrary& materials() { return materials_; }
  ModelLibrary& models() { return models_; }

  // What the engine's quality level asks of the picture, looked up at the
  // start of each frame.
  const RenderQuality& quality() const { return quality_; }

  void on_frame_start() override;
  void on_scene_unloading(Scene& scene) override;

 private:
  Engine& engine_;
  // The window and a token that expires with its context: a window closed
  // or destroyed before the renderer leaves it drawing nothing, safely.
  bool window_alive() const;
  Window* window_ = nullptr;
  std::weak_ptr<const void> window_token_;
  std::unique_ptr<RenderBackend> backend_;
  Atmosphere atmosphere_;
  MaterialLibrary materials_;
  ModelLibrary models_;
  RenderQuality quality_;
  // The frame last drawn, kept for screenshots; its lists are reused.
  RenderFrame frame_;
  std::vector<MeshVisual*> drawn_;  // during draw_frame: the component of each item
  std::vector<ViewCamera*> cameras_;  // during draw_frame: the cameras drawn, in order
  int draw_calls_ = 0;
  int mesh_draw_calls_ = 0;
  long long mesh_triangles_ = 0, effect_quads_ = 0, shadow_triangles_ = 0;
  int shadow_draws_ = 0;
  bool scene_kept_ = false;
  bool picture_kept_ = false;
};

}  // namespace hs
