// Renderer: gathers the frame from the scene and hands it to the backend.
#include "platform/render/renderer.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/color_filter.h"
#include "platform/render/focus_blur.h"
#include "platform/render/frame_draw_data.h"
#include "platform/render/image_file.h"
#include "platform/render/mesh_visual.h"
#include "platform/render/render_frame.h"
#include "platform/render/view_camera.h"
#include "platform/render/window.h"

namespace hs {

Renderer::Renderer(Engine& engine) : engine_(engine), materials_(engine.content_root()), models_(engine.content_root()) {}

Renderer::~Renderer() { detach(); }

bool Renderer::window_alive() const { return window_ && !window_token_.expired(); }

std::string Renderer::attach(Window& window) {
  if (!window.is_open()) return "the window is not open";
  detach();
  window.make_current();
  std::string err;
  auto backend = make_gl_backend(err);
  if (!backend) return err;
  backend_ = std::move(backend);
  window_ = &window;
  window_token_ = window.context_token();
  if (auto* d = engine_.service<FrameDrawData>()) d->set_screen_size(window.size());
  return {};
}

void Renderer::detach() {
  if (backend_) {
    if (window_alive()) window_->make_current();  // GL objects go while their context is current
    else backend_->abandon();
  }
  backend_.reset();
  window_ = nullptr;
  window_token_.reset();
}

void Renderer::on_scene_unloading(Scene& scene) {
  // Each scene starts from the default look unless its own set-up says otherwise.
  if (&scene == &engine_.active_scene()) atmosphere_ = Atmosphere{};
}

void Renderer::draw_frame() {
  draw_calls_ = mesh_draw_calls_ = 0;
  if (backend_ && !window_alive()) detach();
  if (!backend_) return;
  window_->make_current();
  FrameDrawData* draw_data = engine_.service<FrameDrawData>();

  RenderFrame frame;
  frame.size = window_->size();
  if (frame.size.x <= 0 || frame.size.y <= 0) return;  // minimised
  // Cameras lay out against the size they are drawn at.
  if (draw_data) draw_data->set_screen_size(frame.size);
  frame.atmosphere = atmosphere_;
  frame.draw_data = draw_data;

  std::vector<ViewCamera*> cameras;
  for (ViewCamera* c : engine_.find_all<ViewCamera>())
    if (c->active()) cameras.push_back(c);
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const ViewCamera* a, const ViewCamera* b) { return a->depth() < b->depth(); });
  for (ViewCamera* c : cameras) {
    CameraPass pass;
    pass.rect = c->pixel_rect(frame.size);
    if (pass.rect.z <= 0 || pass.rect.w <= 0) continue;
    pass.view = c->view_matrix();
    pass.projection = c->projection_matrix(float(pass.rect.z) / float(pass.rect.w));
    pass.position = c->position();
    pass.layer_mask = c->layer_mask();
    pass.clear = c->clear();
    pass.clear_color = c->clear_color();
    pass.near_plane = c->near_plane();
    pass.far_plane = c->far_plane();
    for (ColorFilter* f : c->object().get_all<ColorFilter>())
      if (f->active()) pass.filters.push_back({f->ramp(), f->tint(), f->strength()});
    for (FocusBlur* b : c->object().get_all<FocusBlur>())
      if (b->active() && b->max_radius() > 0.0f)
        pass.blurs.push_back({b->focus_distance(), b->focus_range(), b->max_radius()});
    frame.cameras.push_back(std::move(pass));
  }

  for (MeshVisual* v : engine_.find_all<MeshVisual>()) {
    if (!v->drawable()) continue;
    DrawItem item;
    item.mesh = v->mesh();
    item.material = v->material();
    item.model = v->model_matrix();
    item.layer = v->object().layer();
    item.levels = v->detail_levels();
    item.shown_levels = v->shown_levels();
    if (item.mesh->skinned) v->bone_matrices(item.bones);
    frame.items.push_back(std::move(item));
  }

  DrawCounts counts;
  backend_->draw(frame, counts);
  draw_calls_ = counts.total;
  mesh_draw_calls_ = counts.meshes;
}

void Renderer::wait_for_gpu() {
  if (!backend_ || !window_alive()) return;
  window_->make_current();
  backend_->finish();
}

std::string Renderer::read_pixels(std::vector<uint8_t>& rgba, glm::ivec2& size) {
  rgba.clear();
  size = {0, 0};
  if (backend_ && !window_alive()) detach();
  if (!backend_) return "nothing is drawn: the renderer has no window (headless run)";
  window_->make_current();
  return backend_->read_pixels(rgba, size);
}

std::string Renderer::save_screenshot(const std::filesystem::path& png) {
  std::vector<uint8_t> rgba;
  glm::ivec2 size;
  if (std::string err = read_pixels(rgba, size); !err.empty()) return err;
  return write_png(png, size.x, size.y, rgba);
}

}  // namespace hs
