// Hit zones: the table of zone tags with their aim words, hit-message
// pictures, score texts and coins, and the choice of the zone a line
// through an animal pays.
//
// A line through an animal crosses several zone colliders: the body, and
// inside it an organ. The zone is the one a hunter expects: of the zone
// colliders of the first animal on the line, the organ the line passes
// through (the brain or the heart before the lungs, else the nearest, when
// it passes several), else the head, else the body. An animal is the root above a zone collider; what stands behind
// the first animal never counts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/physics/layers.h"

namespace hs {

class Object;
class PhysicsWorld;

struct ZoneRow {
  std::string_view tag;
  std::string_view aim_text;
  int message_child;
  std::string_view score_text;
  int coins;
};

// The row of a collider tag, in the table's order, or nullptr.
const ZoneRow* zone_row(std::string_view tag);

struct ZoneHit {
  const ZoneRow* row = nullptr;
  Object* object = nullptr;  // the zone collider's object
  glm::vec3 point{0.0f};     // where the line enters it
};

// The zone on the line from origin along dir, up to length; empty when the
// line meets no zone collider. With `animal`, only that animal's zones
// count (the animal a bullet has just struck).
std::optional<ZoneHit> zone_on_line(const PhysicsWorld& physics, const glm::vec3& origin, const glm::vec3& dir,
                                    float length, LayerSet mask = kDefaultMask, const Object* animal = nullptr);

// The animal (the topmost object) a zone collider belongs to.
const Object* animal_of(const Object& zone_collider);

}  // namespace hs
