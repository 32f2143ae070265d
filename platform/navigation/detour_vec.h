// Detour keeps points as three floats in a row; the engine keeps glm
// vectors. Private to the navigation module.
#pragma once

#include <glm/glm.hpp>

namespace hs {

inline glm::vec3 to_vec(const float* f) { return {f[0], f[1], f[2]}; }

}  // namespace hs
