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

// Destruction goes through detach() so that GL objects are released under their own context, or
// abandoned if it is gone.
Renderer::~Renderer() { detach(); }

// A non-null window_ may still point at a destroyed window, so the token decides. Don't
// dereference window_ until this has returned true.
bool Renderer::window_alive() const { return window_ && !window_token_.expired(); }

// The order matters: detach() releases the old backend under the old window's context, and only
// then is the new context made current for make_gl_backend. A window that is not open returns
// before detach(), leaving an earlier attachment as it was; a backend that fails to start comes
// after it, leaving none.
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
  // Gives the first frame run after attaching a real size to lay out against, before draw_frame
  // supplies one.
  if (auto* d = engine_.service<FrameDrawData>()) d->set_screen_size(window.size());
  return {};
}

void Renderer::detach() {
  if (backend_) {
    // A dead window must not be touched, so the backend is told to abandon its objects before it
    // is destroyed.
    if (window_alive()) window_->make_current();  // GL objects go while their context is current
    else backend_->abandon();
  }
  backend_.reset();
  // The kept frame shares ownership of meshes and materials; resetting it lets them go.
  frame_ = RenderFrame{};
  window_ = nullptr;
  window_token_.reset();
}

// Only the active scene resets the look; unloading another scene leaves the live values alone.
void Renderer::on_scene_unloading(Scene& scene) {
  // Each scene starts from the default look unless its own set-up says otherwise.
  if (&scene == &engine_.active_scene()) atmosphere_ = Atmosphere{};
}

// Copies the table row once, so the whole frame is built with one quality even if the level
// changes midway.
void Renderer::on_frame_start() {
  quality_ = quality_for_level(engine_.quality_level());
  if (auto* d = engine_.service<FrameDrawData>()) d->set_particle_share(quality_.particle_share);
}

void Renderer::draw_frame(const std::function<void()>& before_window) {
  // Whatever is or is not drawn, `before_window` runs once.
  bool ran = false;
  const std::function<void()> once = [&] {
    if (ran) return;
    ran = true;
    if (before_window) before_window();
  };
  // Runs the callback on every way out, including the early returns for no backend and a minimised
  // window. Locals are destroyed in reverse order, so `once` must be declared before `at_end` to
  // be still alive here.
  struct AtEnd {
    const std::function<void()>& run;
    ~AtEnd() { run(); }
  } at_end{once};
  // Cleared ahead of the early returns, so a frame that is not drawn reports zeros instead of the
  // previous frame's counts.
  draw_calls_ = mesh_draw_calls_ = 0;
  mesh_triangles_ = effect_quads_ = shadow_triangles_ = 0;
  shadow_draws_ = 0;
  scene_kept_ = picture_kept_ = false;
  if (backend_ && !window_alive()) detach();
  if (!backend_) return;
  window_->make_current();
  FrameDrawData* draw_data = engine_.service<FrameDrawData>();

  RenderFrame& frame = frame_;
  frame.size = window_->size();
  if (frame.size.x <= 0 || frame.size.y <= 0) return;  // minimised
  // Cameras lay out against the size they are drawn at.
  if (draw_data) draw_data->set_screen_size(frame.size);
  // The sky's light is taken into the frame's copy only. The live atmosphere_ keeps its own light,
  // which shows again once the sky has none.
  frame.atmosphere = atmosphere_;
  frame.atmosphere.take_sky_light();
  frame.quality = quality_;
  frame.draw_data = draw_data;

  std::vector<ViewCamera*>& cameras = cameras_;
  cameras.clear();
  for (ViewCamera* c : engine_.find_all<ViewCamera>())
    if (c->active()) cameras.push_back(c);
  // Stable, so cameras of equal depth keep the order find_all gave: depths 1, 0, 1 become 0, 1, 1
  // with the first 1 still ahead.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const ViewCamera* a, const ViewCamera* b) { return a->depth() < b->depth(); });
  // The lists keep their storage from frame to frame.
  size_t passes = 0;
  for (ViewCamera* c : cameras) {
    const glm::ivec4 rect = c->pixel_rect(frame.size);
    if (rect.z <= 0 || rect.w <= 0) continue;
    if (passes == frame.cameras.size()) frame.cameras.emplace_back();
    // This slot may hold last frame's camera, so each field has to be written here or cleared; a
    // new CameraPass member needs a line too, or it carries stale values.
    CameraPass& pass = frame.cameras[passes++];
    pass.rect = rect;
    pass.view = c->view_matrix();
    pass.projection = c->projection_matrix(float(pass.rect.z) / float(pass.rect.w));
    pass.position = c->position();
    pass.layer_mask = c->layer_mask();
    pass.clear = c->clear();
    pass.clear_color = c->clear_color();
    pass.near_plane = c->near_plane();
    pass.far_plane = c->far_plane();
    pass.filters.clear();
    pass.blurs.clear();
    for (ColorFilter* f : c->object().get_all<ColorFilter>())
      if (f->active()) pass.filters.push_back({f->ramp(), f->tint(), f->strength(), f->heat()});
    // The lower quality levels go without the focus blur.
    if (quality_.focus_blur)
      for (FocusBlur* b : c->object().get_all<FocusBlur>())
        if (b->active() && b->max_radius() > 0.0f)
          pass.blurs.push_back({b->focus_distance(), b->focus_range(), b->max_radius()});
  }
  // Drops slots left from a frame with more cameras: after three, a frame with two keeps the first
  // two.
  frame.cameras.resize(passes);

  // Most things stand as they stood last frame: the shared pointers are
  // only written (and their counts touched) where they changed.
  size_t items = 0;
  for (MeshVisual* v : engine_.find_all<MeshVisual>()) {
    if (!v->drawable()) continue;
    if (items == frame.items.size()) frame.items.emplace_back();
    // Slots go by position, not by component, so this one may have held a different visual last
    // frame. Everything in it must be brought up to date.
    DrawItem& item = frame.items[items++];
    if (item.mesh != v->mesh()) item.mesh = v->mesh();
    if (item.material != v->material()) item.material = v->material();
    if (item.levels != v->detail_levels()) item.levels = v->detail_levels();
    v->draw_placement(v->model_matrix(), item.model, item.bounds);
    item.layer = v->object().layer();
    // The ground takes shadows but casts none; glass and water neither.
    {
      const Material* m = item.material.get();
      // An item without a material counts as opaque and may cast.
      item.casts_shadow = v->casts_shadow() && v->shape() != MeshShape::Terrain &&
                          !(m && (m->transparent() || m->unlit || m->reflectivity > 0.0f || m->water));
    }
    std::copy_n(v->shown_levels(), kDetailCameras, item.shown_levels);
    if (items > drawn_.size()) drawn_.resize(items);
    // drawn_ runs parallel to frame.items but never shrinks here, so entries past `items` may be
    // stale pointers and must not be read.
    drawn_[items - 1] = v;
    // Posed bounds replace the ones draw_placement gave, so this has to follow it; they need the
    // model matrix and the bones just filled in.
    if (item.mesh->skinned) {
      v->bone_matrices(item.bones);
      item.bounds = v->posed_bounds(item.model, item.bones);
    } else {
      // A skinned mesh may have used this slot before; its bones must not stay with a rigid one.
      item.bones.clear();
    }
  }
  frame.items.resize(items);

  DrawCounts counts;
  // The backend gets the guarded callback to run at its own moment. If it doesn't, at_end does on
  // return.
  backend_->draw(frame, counts, once);
  // The levels shown go back to their components for the next frame.
  for (size_t i = 0; i < items; ++i) std::copy_n(frame.items[i].shown_levels, kDetailCameras, drawn_[i]->shown_levels());
  draw_calls_ = counts.total;
  mesh_draw_calls_ = counts.meshes;
  mesh_triangles_ = counts.mesh_triangles;
  effect_quads_ = counts.effect_quads;
  shadow_draws_ = counts.shadow_draws;
  shadow_triangles_ = counts.shadow_triangles;
  scene_kept_ = counts.scene_kept;
  picture_kept_ = counts.picture_kept;
}

void Renderer::redraw_window() {
  if (backend_ && window_alive()) backend_->forget_picture();
}

// The context must be current before finish(), as another window's may have been made current
// since the last draw.
void Renderer::wait_for_gpu() {
  if (!backend_ || !window_alive()) return;
  window_->make_current();
  backend_->finish();
}

// Both outputs are emptied first, so a caller never sees old pixels after an early error. A window
// that has died is detached here and then gives the same error text as a headless run.
std::string Renderer::read_pixels(std::vector<uint8_t>& rgba, glm::ivec2& size) {
  rgba.clear();
  size = {0, 0};
  if (backend_ && !window_alive()) detach();
  if (!backend_) return "nothing is drawn: the renderer has no window (headless run)";
  window_->make_current();
  return backend_->read_pixels(frame_, rgba, size);
}

// A failed read returns its error before write_png is reached, so no file is written for it.
std::string Renderer::save_screenshot(const std::filesystem::path& png) {
  std::vector<uint8_t> rgba;
  glm::ivec2 size;
  if (std::string err = read_pixels(rgba, size); !err.empty()) return err;
  return write_png(png, size.x, size.y, rgba);
}

}  // namespace hs
