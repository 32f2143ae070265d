// SceneSnapshot: everything a frame's 3D picture is drawn from (window and
// picture size, quality, cameras and their post effects, every draw item
// with its mesh, detail level, placement and material values, the
// atmosphere and its sky), kept from one frame to tell whether the next
// frame's picture would come out the same. A menu over a still scene then
// draws its 3D once and only the widgets each frame.
//
// Meshes, textures and cube maps are held by their shared pointers, so an
// address is never reused by something new while it is compared against.
// Materials are compared by value: a tween that changes a colour in place
// changes the picture. A frame with particles or trails is never still.
//
//   if (!snapshot.matches(frame)) { draw the cameras; snapshot.record(frame); }
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/render_frame.h"

namespace hs {

class SceneSnapshot {
 public:
  // Whether the 3D picture of frame is the one recorded last.
  bool matches(const RenderFrame& frame) const;
  void record(const RenderFrame& frame);
  // Nothing recorded: the next frame draws its picture.
  void clear();

 private:
  // A material's values, and what it points at.
  struct MaterialValues {
    const Material* material = nullptr;
    glm::vec4 color{0.0f}, tint{0.0f};
    glm::vec3 emission{0.0f};
    bool unlit = false, double_sided = false;
    std::shared_ptr<const ScreenImage> texture;
    uint32_t texture_version = 0;
    std::shared_ptr<const CubeImage> reflection;
    uint32_t reflection_version = 0;
    float reflectivity = 0.0f;
    glm::vec3 sky_top{0.0f}, sky_horizon{0.0f}, sky_bottom{0.0f};
    bool has_light = false, ground = false, water = false;
    Material::Light light;
    Material::Ground ground_colors;
    glm::vec3 water_deep{0.0f};

    void take(const Material* m);
    bool same(const Material* m) const;
  };
  struct Item {
    std::shared_ptr<const MeshData> mesh;
    std::shared_ptr<const DetailLevels> levels;
    int8_t shown_levels[kDetailCameras] = {-1, -1, -1, -1};
    MaterialValues material;
    glm::mat4 model{1.0f};
    BoundingSphere bounds;
    int layer = 0;
    std::vector<glm::mat4> bones;
  };

  static bool still(const RenderFrame& frame);
  static glm::vec4 window_of(const RenderFrame& frame);

  bool recorded_ = false;
  glm::ivec2 size_{0};
  glm::vec4 window_{0.0f};  // the part of the window the 3D shows in
  RenderQuality quality_;
  std::vector<CameraPass> cameras_;
  std::vector<Item> items_;
  Atmosphere atmosphere_;
  MaterialValues sky_;
};

}  // namespace hs
