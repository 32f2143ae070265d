// ViewCamera: a view into the scene. Enabled cameras draw in order of
// `depth` (lowest first), each into its viewport rectangle of the window,
// seeing the objects whose layer is in its `layer_mask`. A camera first
// clears: to the sky, to `clear_color`, only depth (it draws over the
// cameras before it), or nothing. Post effects on the camera's object
// (ColorFilter, FocusBlur) apply to its image.
//
// The camera looks along its object's forward axis (+Z), with +Y up.
// Screen points are window pixels, origin top left; their third value is
// the distance along the forward axis from the camera's position. Headless
// runs use the screen size that FrameDrawData holds, so the math is the
// same with or without a window.
//
// Authored fields: depth, layer_mask (a signed 32-bit bit pattern; -1 sees
// every layer), clear ("sky", "color", "depth", "nothing"), clear_color,
// field_of_view (vertical, degrees), near, far, viewport [x, y, w, h] in
// 0..1 of the window, origin top left. Authored values go through the same
// clamps as the setters.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"

namespace hs {

enum class CameraClear : uint8_t { Sky, Color, DepthOnly, Nothing };

template <>
struct FieldCodec<CameraClear> {
  static std::string read(const FieldValue& j, CameraClear& out, FieldReader& r);
  static void remap(CameraClear&, const RefRemap&) {}
};

struct ScreenRay {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

class ViewCamera : public Component {
 public:
  static void describe(ClassBuilder<ViewCamera>& c);

  float depth() const { return depth_; }
  void set_depth(float d) { depth_ = d; }
  uint32_t layer_mask() const { return uint32_t(layer_mask_); }
  void set_layer_mask(uint32_t mask) { layer_mask_ = int32_t(mask); }
  bool sees_layer(int layer) const;
  CameraClear clear() const { return clear_; }
  void set_clear(CameraClear c) { clear_ = c; }
  const glm::vec4& clear_color() const { return clear_color_; }
  void set_clear_color(const glm::vec4& c) { clear_color_ = c; }
  float field_of_view() const { return fov_; }
  void set_field_of_view(float degrees);
  float near_plane() const { return near_; }
  float far_plane() const { return far_; }
  void set_clip_planes(float near_plane, float far_plane);
  const glm::vec4& viewport() const { return viewport_; }
  void set_viewport(const glm::vec4& rect) { viewport_ = rect; }

  // The window's size as the renderer sees it (FrameDrawData's screen size).
  glm::ivec2 screen_size() const;
  // The viewport in window pixels (x, y from the top left, width, height).
  glm::ivec4 pixel_rect() const;
  glm::ivec4 pixel_rect(glm::ivec2 screen) const;
  float aspect() const;

  glm::vec3 position() const;
  glm::vec3 forward() const;
  // World to view space (+Z ahead) and view to clip space.
  glm::mat4 view_matrix() const;
  glm::mat4 projection_matrix() const;
  glm::mat4 projection_matrix(float aspect) const;

  // A screen point (pixels, and distance ahead) to the world, and back.
  glm::vec3 screen_to_world(const glm::vec3& screen) const;
  glm::vec3 world_to_screen(const glm::vec3& world) const;
  // The ray from the camera through a screen point.
  ScreenRay screen_ray(const glm::vec2& screen) const;

 private:
  void clamp_authored();

  float depth_ = 0.0f;
  int32_t layer_mask_ = -1;
  CameraClear clear_ = CameraClear::Sky;
  glm::vec4 clear_color_{0.19f, 0.3f, 0.47f, 1.0f};
  float fov_ = 60.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  glm::vec4 viewport_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace hs
