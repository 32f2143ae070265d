// The shot report's picture: an animal seen side-on with its hit zones, the
// line the bullet took and the point where it went in, drawn once into a
// small RGBA image when the animal drops.
//
// Everything here works in the animal's frame: its root's position and
// rotation, in metres (+X its right, +Y up, +Z where it faces), so the
// picture is the same wherever the animal stood. The side view looks from
// the shooter's side of the animal; the animal's head is to the right when
// the shot came from its left.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/frame_draw_data.h"

namespace hs {

struct ZoneRow;

// One zone collider: a box (its local box with the collider's placement and
// scale into the animal's frame) or a sphere.
struct ZoneShape {
  const ZoneRow* row = nullptr;
  bool sphere = false;
  glm::mat4 to_animal{1.0f};  // box: the collider's local space to the animal's frame
  glm::vec3 box_min{0.0f}, box_max{0.0f};  // box: local, before scale
  glm::vec3 center{0.0f};                  // sphere: in the animal's frame
  float radius = 0.0f;                     // sphere: metres
};

// A line in the animal's frame; `dir` is the bullet's flight, unit length.
struct ShotLine {
  glm::vec3 point{0.0f};
  glm::vec3 dir{0.0f, 0.0f, 1.0f};
};

// Where the line first meets any zone of the animal, and the zone it pays:
// of the zones it passes through, the organ it meets first, else the head,
// else the body (the rule the rifle's payment follows).
struct ShotEntry {
  glm::vec3 point{0.0f};
  const ZoneRow* zone = nullptr;
};
std::optional<ShotEntry> shot_entry(const std::vector<ZoneShape>& zones, const ShotLine& line);

// What the picture is drawn from.
struct ShotGeometry {
  std::vector<glm::vec3> triangles;  // the body's surface, three corners each, animal frame
  std::vector<ZoneShape> zones;
  std::optional<ShotLine> line;
};

// The side view: the animal's frame to the picture's pixels (origin top
// left), framing the body (or, without one, its zones) with a margin.
class SideView {
 public:
  SideView(const ShotGeometry& shot, int width, int height);
  glm::vec2 pixel(const glm::vec3& animal_point) const;
  // Pixels per metre.
  float scale() const { return scale_; }
  // +1 when the view looks from the animal's left (its head to the right).
  float side() const { return side_; }

 private:
  float side_ = 1.0f;
  float scale_ = 1.0f;
  glm::vec2 origin_{0.0f};  // pixel of the frame's (h, v) = (0, 0)
};

// The picture, `width` x `height` RGBA; the paid zone is filled, the entry
// marked, the line drawn up to the picture's edge on the shooter's side.
std::shared_ptr<ScreenImage> draw_shot_picture(const ShotGeometry& shot, int width, int height);

}  // namespace hs
