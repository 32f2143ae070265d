// CameraVisibility: gathering cameras and judging subtrees against them.
#include "platform/render/camera_visibility.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/frame_draw_data.h"
#include "platform/render/mesh_visual.h"
#include "platform/render/view_camera.h"

namespace hs {

CameraVisibility::CameraVisibility(Engine& engine) : engine_(engine) {}

bool CameraVisibility::on_screen(const Object& root) const {
  refresh();
  return judge(root) != 0;
}

bool CameraVisibility::sees(MeshVisual& visual) const {
  refresh();
  return sees_now(visual);
}

void CameraVisibility::gather() const {
  stale_ = false;
  const FrameDrawData* d = engine_.service<FrameDrawData>();
  screen_ = d ? d->screen_size() : FrameDrawData::kDefaultScreenSize;
  // Entries of cameras still there keep their frusta; the list only grows
  // when the scene gains cameras.
  for (Eye& e : eyes_) e.listed = false;
  for (Scene* s : {&engine_.active_scene(), &engine_.persistent_scene()})
    for (const auto& r : s->roots()) collect(*r);
  std::erase_if(eyes_, [](const Eye& e) { return !e.listed; });
}

void CameraVisibility::collect(const Object& o) const {
  // Hidden objects too: a camera shown later in the frame counts at once.
  for (const auto& c : o.components()) {
    auto* cam = dynamic_cast<ViewCamera*>(c.get());
    if (!cam) continue;
    auto it = std::find_if(eyes_.begin(), eyes_.end(), [cam](const Eye& e) { return e.camera.get() == cam; });
    if (it == eyes_.end()) {
      eyes_.emplace_back();
      it = eyes_.end() - 1;
      it->camera = Ref<ViewCamera>(cam);
    }
    it->listed = true;
  }
  for (const auto& ch : o.children()) collect(*ch);
}

void CameraVisibility::refresh() const {
  if (stale_) gather();
  any_on_ = false;
  for (Eye& e : eyes_) {
    const ViewCamera* c = e.camera.get();
    e.on = false;
    if (!c || !c->active()) continue;
    // The renderer's own sums: the viewport in pixels gives the aspect.
    const glm::ivec4 rect = c->pixel_rect(screen_);
    if (rect.z <= 0 || rect.w <= 0) continue;
    const glm::vec4 lens(c->field_of_view(), c->near_plane(), c->far_plane(), float(rect.z) / float(rect.w));
    const glm::vec3 position = c->position();
    const glm::quat rotation = c->transform().rotation();
    if (!e.measured || position != e.position || rotation != e.rotation || lens != e.lens) {
      e.frustum = Frustum(c->projection_matrix(lens.w) * c->view_matrix());
      e.position = position;
      e.rotation = rotation;
      e.lens = lens;
      e.measured = true;
    }
    e.layer_mask = c->layer_mask();
    e.on = true;
    any_on_ = true;
  }
}

bool CameraVisibility::sees_now(MeshVisual& visual) const {
  if (!any_on_ || !visual.drawable()) return false;
  const int layer = visual.object().layer();
  if (layer < 0 || layer >= 32) return false;
  const uint32_t bit = 1u << layer;
  auto takes = [bit](const Eye& e) { return e.on && (e.layer_mask & bit); };
  // The bounds cost more than the masks, so only when some camera takes the layer.
  if (std::none_of(eyes_.begin(), eyes_.end(), takes)) return false;
  const BoundingSphere s = visual.world_bounds();
  return std::any_of(eyes_.begin(), eyes_.end(), [&](const Eye& e) { return takes(e) && e.frustum.sees(s); });
}

int CameraVisibility::judge(const Object& o) const {
  int result = -1;
  for (const auto& c : o.components())
    if (auto* v = dynamic_cast<MeshVisual*>(c.get())) {
      if (sees_now(*v)) return 1;
      result = 0;
    }
  for (const auto& ch : o.children()) {
    const int r = judge(*ch);
    if (r == 1) return 1;
    result = std::max(result, r);
  }
  return result;
}

}  // namespace hs
