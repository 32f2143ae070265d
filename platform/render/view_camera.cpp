// ViewCamera: matrices and screen math.
#include "platform/render/view_camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/frame_draw_data.h"

namespace hs {

// Turns a camera's fields and its object's transform into matrices, pixel rectangles and
// conversions between screen and world points. The screen size comes from FrameDrawData,
// pixel_rect cuts the viewport out of it, and aspect, screen_ray and world_to_screen build on that
// rectangle. The last two mirror each other's formulas, so a change to one needs the same change
// in the other. Nothing is cached: each call reads the current fields and transform.
std::string FieldCodec<CameraClear>::read(const FieldValue& j, CameraClear& out, FieldReader&) {
  if (!j.is_string()) return "expected \"sky\", \"color\", \"depth\" or \"nothing\", found " + j.type_name();
  const std::string s = j.as_string();
  if (s == "sky") out = CameraClear::Sky;
  else if (s == "color") out = CameraClear::Color;
  else if (s == "depth") out = CameraClear::DepthOnly;
  else if (s == "nothing") out = CameraClear::Nothing;
  else return "unknown clear mode \"" + s + "\" (sky, color, depth, nothing)";
  return {};
}

void ViewCamera::describe(ClassBuilder<ViewCamera>& c) {
  c.field("depth", &ViewCamera::depth_);
  c.field("layer_mask", &ViewCamera::layer_mask_);
  c.field("clear", &ViewCamera::clear_);
  c.field("clear_color", &ViewCamera::clear_color_);
  c.field("field_of_view", &ViewCamera::fov_);
  c.field("near", &ViewCamera::near_);
  c.field("far", &ViewCamera::far_);
  c.field("viewport", &ViewCamera::viewport_);
  c.validate(&ViewCamera::clamp_authored);
}

// The range is tested first because shifting by a negative count or by 32 and more is undefined. A
// mask of 5 sees layers 0 and 2.
bool ViewCamera::sees_layer(int layer) const {
  return layer >= 0 && layer < 32 && (uint32_t(layer_mask_) & (1u << layer)) != 0;
}

void ViewCamera::clamp_authored() {
  set_field_of_view(fov_);
  set_clip_planes(near_, far_);
}

// At 0 degrees the tangent used for screen math would be 0 and world_to_screen would divide by it;
// towards 180 it grows without bound.
void ViewCamera::set_field_of_view(float degrees) { fov_ = std::clamp(degrees, 0.01f, 179.0f); }

void ViewCamera::set_clip_planes(float near_plane, float far_plane) {
  // Near is settled first because far's minimum derives from it: planes (0, 0) become 0.0001 and
  // 0.0001001.
  near_ = std::max(near_plane, 1e-4f);
  far_ = std::max(far_plane, near_ * 1.001f);
}

glm::ivec2 ViewCamera::screen_size() const {
  if (const auto* d = engine().service<FrameDrawData>()) return d->screen_size();
  return FrameDrawData::kDefaultScreenSize;
}

glm::ivec4 ViewCamera::pixel_rect() const { return pixel_rect(screen_size()); }

glm::ivec4 ViewCamera::pixel_rect(glm::ivec2 screen) const {
  const glm::vec4 r = glm::clamp(viewport_, glm::vec4(0.0f), glm::vec4(1.0f));
  // Edges are rounded rather than sizes, so neighbouring viewports meet without gap or overlap. On
  // a screen 101 wide, the left half covers 0 to 51 and the right half 51 to 101.
  const int x0 = int(std::lround(r.x * float(screen.x))), y0 = int(std::lround(r.y * float(screen.y)));
  const int x1 = int(std::lround(std::min(r.x + r.z, 1.0f) * float(screen.x)));
  const int y1 = int(std::lround(std::min(r.y + r.w, 1.0f) * float(screen.y)));
  return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

float ViewCamera::aspect() const {
  const glm::ivec4 r = pixel_rect();
  return r.w > 0 && r.z > 0 ? float(r.z) / float(r.w) : 1.0f;
}

glm::vec3 ViewCamera::position() const { return transform().position(); }
glm::vec3 ViewCamera::forward() const { return transform().forward(); }

glm::mat4 ViewCamera::view_matrix() const {
  // The object's scale is left out, so a scaled object doesn't distort the view.
  const glm::mat4 placed = glm::translate(glm::mat4(1.0f), position()) * glm::mat4_cast(transform().rotation());
  return glm::inverse(placed);
}

glm::mat4 ViewCamera::projection_matrix() const { return projection_matrix(aspect()); }

glm::mat4 ViewCamera::projection_matrix(float aspect) const {
  // Left-handed to match +Z ahead, with depth mapped to OpenGL's -1..1.
  return glm::perspectiveLH_NO(glm::radians(fov_), aspect, near_, std::max(far_, near_ * 1.001f));
}

glm::vec3 ViewCamera::screen_to_world(const glm::vec3& screen) const {
  const ScreenRay ray = screen_ray(glm::vec2(screen));
  // The ray's direction has unit length along forward, so z is the distance ahead.
  return ray.origin + ray.direction * screen.z;
}

ScreenRay ViewCamera::screen_ray(const glm::vec2& screen) const {
  const glm::ivec4 r = pixel_rect();
  const float w = float(std::max(r.z, 1)), h = float(std::max(r.w, 1));
  const float nx = (screen.x - float(r.x)) / w * 2.0f - 1.0f;
  const float ny = 1.0f - (screen.y - float(r.y)) / h * 2.0f;
  const float t = std::tan(glm::radians(fov_) * 0.5f);
  // With a 200x100 rectangle at the origin and 90 degrees, point (150, 25) gives nx = ny = 0.5 and
  // local (1, 0.5, 1). The direction is left unnormalised to keep that forward part of 1.
  const glm::vec3 local(nx * t * (w / h), ny * t, 1.0f);
  ScreenRay ray;
  ray.origin = position();
  ray.direction = transform().rotation() * local;
  return ray;
}

glm::vec3 ViewCamera::world_to_screen(const glm::vec3& world) const {
  const glm::vec3 local = glm::inverse(transform().rotation()) * (world - position());
  const glm::ivec4 r = pixel_rect();
  const float w = float(std::max(r.z, 1)), h = float(std::max(r.w, 1));
  const float t = std::tan(glm::radians(fov_) * 0.5f);
  // A point level with the camera has no projection; the rectangle's centre stands in for it, with
  // distance 0.
  if (std::abs(local.z) < 1e-6f) return {float(r.x) + 0.5f * w, float(r.y) + 0.5f * h, 0.0f};
  const float nx = local.x / (local.z * t * (w / h)), ny = local.y / (local.z * t);
  // Points behind the camera come out mirrored with a negative third value, so check its sign
  // before using x and y.
  return {float(r.x) + (nx + 1.0f) * 0.5f * w, float(r.y) + (1.0f - ny) * 0.5f * h, local.z};
}

}  // namespace hs
