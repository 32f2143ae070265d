// The spawn draw shared by the level controller and the mission set-up:
// a uniform draw among the first `range` spawn points, moving on to the
// next free point further down the list when the drawn one is taken, and
// drawing again when none after it is free.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/handle.h"

namespace hs {

class Object;
class Random;

// The point taken (marked 1 in `taken`), or -1 when no point is free: more
// targets than spawn points then leave the rest unspawned instead of the
// draw looping for ever.
int draw_spawn_point(Random& random, std::vector<int32_t>& taken, int range);

// The children of `root` in child order (none for an empty reference).
std::vector<Ref<Object>> children_of(const Ref<Object>& root);

// ActiveMainPlayer of both spawners: the player takes the world position,
// then the world rotation, of player position n, and is switched on.
void place_player(Object& player, const std::vector<Ref<Object>>& positions, int n);

}  // namespace hs
