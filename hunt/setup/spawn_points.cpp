/*
 * Claims free spawn slots, gathers marker objects from a scene root and stands the player on one
 * of them.
 */
#include "hunt/setup/spawn_points.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/random.h"

namespace hs {

int draw_spawn_point(Random& random, std::vector<int32_t>& taken, int range) {
  const int count = static_cast<int>(taken.size());
  range = std::min(range, count);
  if (range <= 0 || std::find(taken.begin(), taken.end(), 0) == taken.end()) return -1;
  // The check above leaves at least one free slot, so a low enough draw ends the loop. With taken
  // {0,1,1} and range 3, a draw of 1 draws again; with {1,1,0} and range 2, the scan passes range
  // and returns 2.
  for (;;) {
    const int i = random.range(0, range);
    for (int j = i; j < count; ++j)
      if (taken[static_cast<size_t>(j)] == 0) {
        taken[static_cast<size_t>(j)] = 1;
        return j;
      }
  }
}

std::vector<Ref<Object>> children_of(const Ref<Object>& root) {
  std::vector<Ref<Object>> out;
  if (Object* r = root.get())
    for (auto& child : r->children()) out.push_back(child->ref());
  return out;
}

void place_player(Object& player, const std::vector<Ref<Object>>& positions, int n) {
  const auto i = static_cast<size_t>(n);
  if (Object* at = n >= 0 && i < positions.size() ? positions[i].get() : nullptr) {
    player.transform().set_position(at->transform().position());
    player.transform().set_rotation(at->transform().rotation());
  }
  player.set_shown(true);
}

}  // namespace hs
