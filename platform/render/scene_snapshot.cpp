/*
 * Decides whether a frame's 3D picture can be kept by comparing it with a stored copy of the
 * inputs of the one last recorded. matches() compares and changes nothing; record() overwrites the
 * copy and is meant to follow the drawing of the cameras. Both first ask still(), since a frame
 * with effects or trails can be neither kept nor recorded. The small same_ helpers compare by
 * exact equality, so the tiniest change in a float means a new picture. Members added to the
 * frame's structures must be added to these comparisons if they affect the picture.
 */
#include "platform/render/scene_snapshot.h"

#include <algorithm>

namespace hs {

namespace {

// particle_share is left out because matches() already turns down any frame with effects in it.
bool same_quality(const RenderQuality& a, const RenderQuality& b) {
  return a.render_scale == b.render_scale && a.post_scale == b.post_scale && a.focus_blur == b.focus_blur &&
         a.vertex_fog == b.vertex_fog && a.trilinear == b.trilinear && a.shadow_size == b.shadow_size &&
         a.shadow_distance == b.shadow_distance && a.soft_shadows == b.soft_shadows &&
         a.shadow_every == b.shadow_every;
}

bool same_filter(const ColorFilterPass& a, const ColorFilterPass& b) {
  return a.ramp == b.ramp && a.tint == b.tint && a.strength == b.strength && a.heat == b.heat;
}

bool same_blur(const FocusBlurPass& a, const FocusBlurPass& b) {
  return a.focus_distance == b.focus_distance && a.focus_range == b.focus_range && a.max_radius == b.max_radius;
}

// Filters and blurs are compared in order, and lists of different length are unequal.
bool same_camera(const CameraPass& a, const CameraPass& b) {
  return a.view == b.view && a.projection == b.projection && a.position == b.position && a.rect == b.rect &&
         a.layer_mask == b.layer_mask && a.clear == b.clear && a.clear_color == b.clear_color &&
         a.near_plane == b.near_plane && a.far_plane == b.far_plane &&
         std::equal(a.filters.begin(), a.filters.end(), b.filters.begin(), b.filters.end(), same_filter) &&
         std::equal(a.blurs.begin(), a.blurs.end(), b.blurs.begin(), b.blurs.end(), same_blur);
}

// The atmosphere's values apart from its sky material.
bool same_air(const Atmosphere& a, const Atmosphere& b) {
  return a.fog == b.fog && a.fog_color == b.fog_color && a.fog_density == b.fog_density && a.ambient == b.ambient &&
         a.ground_ambient == b.ground_ambient && a.sun_direction == b.sun_direction && a.sun_color == b.sun_color &&
         a.rim == b.rim;
}

}  // namespace

// Taking null resets the whole record, which also releases the texture and reflection held from an
// earlier material.
void SceneSnapshot::MaterialValues::take(const Material* m) {
  material = m;
  if (!m) {
    *this = MaterialValues{};
    return;
  }
  color = m->color;
  tint = m->tint;
  emission = m->emission;
  unlit = m->unlit;
  double_sided = m->double_sided;
  texture = m->texture;
  // The version catches an image whose contents changed behind the same pointer; 0 stands in when
  // there is no texture.
  texture_version = m->texture ? m->texture->version : 0;
  reflection = m->reflection;
  reflection_version = m->reflection ? m->reflection->version : 0;
  reflectivity = m->reflectivity;
  sky_top = m->sky_top;
  sky_horizon = m->sky_horizon;
  sky_bottom = m->sky_bottom;
  has_light = m->has_light;
  light = m->light;
  ground = m->ground;
  ground_colors = m->ground_colors;
  water = m->water;
  water_deep = m->water_deep;
}

// The stored material address is only compared, never dereferenced, so the material may have been
// destroyed since. If a new one reuses the address, the values below still have to agree. Null
// matches only null.
bool SceneSnapshot::MaterialValues::same(const Material* m) const {
  if (m != material) return false;
  if (!m) return true;
  return color == m->color && tint == m->tint && emission == m->emission && unlit == m->unlit &&
         double_sided == m->double_sided && texture == m->texture &&
         texture_version == (m->texture ? m->texture->version : 0) && reflection == m->reflection &&
         reflection_version == (m->reflection ? m->reflection->version : 0) && reflectivity == m->reflectivity &&
         sky_top == m->sky_top && sky_horizon == m->sky_horizon && sky_bottom == m->sky_bottom &&
         has_light == m->has_light && light == m->light && ground == m->ground && ground_colors == m->ground_colors &&
         water == m->water && water_deep == m->water_deep;
}

// A frame without draw data has no effects to move, so it counts as still.
bool SceneSnapshot::still(const RenderFrame& frame) {
  return !frame.draw_data || (frame.draw_data->effects().empty() && frame.draw_data->trails().empty());
}

glm::vec4 SceneSnapshot::window_of(const RenderFrame& frame) {
  return frame.draw_data ? frame.draw_data->scene_window() : glm::vec4(0.0f);
}

// Cheap tests come first and the walk over the items last. Items are compared by position, so the
// same items in another order count as a different picture. The size check must stay ahead of the
// loop, which indexes both lists with one counter.
bool SceneSnapshot::matches(const RenderFrame& frame) const {
  if (!recorded_ || !still(frame) || frame.size != size_ || !same_quality(frame.quality, quality_)) return false;
  if (window_of(frame) != window_) return false;
  if (!std::equal(frame.cameras.begin(), frame.cameras.end(), cameras_.begin(), cameras_.end(), same_camera))
    return false;
  if (!same_air(frame.atmosphere, atmosphere_) || !sky_.same(frame.atmosphere.sky.get())) return false;
  if (frame.items.size() != items_.size()) return false;
  for (size_t i = 0; i < items_.size(); ++i) {
    const DrawItem& d = frame.items[i];
    const Item& s = items_[i];
    if (d.mesh != s.mesh || d.levels != s.levels || d.model != s.model || d.layer != s.layer ||
        d.bounds.centre != s.bounds.centre || d.bounds.radius != s.bounds.radius ||
        !std::equal(d.shown_levels, d.shown_levels + kDetailCameras, s.shown_levels) ||
        !s.material.same(d.material.get()) || d.bones != s.bones)
      return false;
  }
  return true;
}

void SceneSnapshot::record(const RenderFrame& frame) {
  // A moving frame only lowers the flag. Older contents stay in the members, but matches() refuses
  // them until a still frame is recorded.
  recorded_ = still(frame);
  if (!recorded_) return;
  size_ = frame.size;
  window_ = window_of(frame);
  quality_ = frame.quality;
  cameras_ = frame.cameras;
  atmosphere_ = frame.atmosphere;
  atmosphere_.sky.reset();  // compared by value in sky_
  sky_.take(frame.atmosphere.sky.get());
  items_.resize(frame.items.size());
  for (size_t i = 0; i < items_.size(); ++i) {
    const DrawItem& d = frame.items[i];
    Item& s = items_[i];
    // Assigning a shared pointer touches its reference count, so pointers that did not change are
    // left alone.
    if (s.mesh != d.mesh) s.mesh = d.mesh;
    if (s.levels != d.levels) s.levels = d.levels;
    std::copy_n(d.shown_levels, kDetailCameras, s.shown_levels);
    s.material.take(d.material.get());
    s.model = d.model;
    s.bounds = d.bounds;
    s.layer = d.layer;
    s.bones = d.bones;
  }
}

// Lowering the flag is enough to stop a match; emptying the rest also releases the meshes,
// textures and cube maps held here. Size, window and quality can stay, as they are not read while
// nothing is recorded.
void SceneSnapshot::clear() {
  recorded_ = false;
  cameras_.clear();
  items_.clear();
  atmosphere_ = Atmosphere{};
  sky_ = MaterialValues{};
}

}  // namespace hs
