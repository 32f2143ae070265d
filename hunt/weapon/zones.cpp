/*
 * Picks the one zone a line through an animal pays for. zone_on_line gathers the hits, looks up
 * their tags in the table, settles on one animal by its root object, and keeps the hit with the
 * lowest rank.
 */
#include "hunt/weapon/zones.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/core/object.h"
#include "platform/physics/physics_world.h"

namespace hs {

namespace {

constexpr std::array<ZoneRow, 5> kZones{{
    {"Head", "HEAD", 1, "$100", 100},
    {"Brain", "BRAIN", 2, "$200", 200},
    {"Heart", "HEART", 3, "$150", 150},
    {"Lungs", "LUNGS", 4, "$150", 150},
    {"Body", "BODY", 0, "$50", 50},
}};

const Object* root_of(const Object* o) {
  while (o->parent()) o = o->parent();
  return o;
}

// Organs first (the brain and the heart before the lungs: a line through
// the lungs into the heart is a heart shot), then the head, then the body.
int rank(const ZoneRow& r) {
  if (r.tag == "Body") return 3;
  if (r.tag == "Head") return 2;
  if (r.tag == "Lungs") return 1;
  // A tag not named above lands here, so a new table row would rank with the brain and heart.
  return 0;
}

}  // namespace

const ZoneRow* zone_row(std::string_view tag) {
  for (const ZoneRow& r : kZones)
    if (r.tag == tag) return &r;
  return nullptr;
}

const Object* animal_of(const Object& zone_collider) { return root_of(&zone_collider); }

std::optional<ZoneHit> zone_on_line(const PhysicsWorld& physics, const glm::vec3& origin, const glm::vec3& dir,
                                    float length, LayerSet mask, const Object* only) {
  std::vector<RayHit> hits = physics.raycast_all(origin, dir, length, mask);
  // Nearest first matters twice: the first zone hit fixes the animal, and the strict comparison
  // below keeps the nearer of two equal ranks. With the body at 10, lungs at 10.3 and heart at
  // 10.5, ranks 3, 1 and 0 make it the heart.
  std::sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
  const Object* animal = only;
  std::optional<ZoneHit> best;
  for (const RayHit& h : hits) {
    const ZoneRow* row = zone_row(h.object->tag());
    // A collider without a zone tag neither blocks the line nor chooses the animal.
    if (!row) continue;
    if (!animal) animal = root_of(h.object);
    if (root_of(h.object) != animal) continue;
    if (!best || rank(*row) < rank(*best->row)) best = ZoneHit{row, h.object, h.point};
  }
  return best;
}

}  // namespace hs
