// The six bolt-action rifles: rifle 0 the starter, 1 to 5 the armory's.
// Each is a few rigid models: the body (receiver, barrel, stock) and the
// parts the bolt and reload clips move or the gun viewer looks at. The bore
// runs along +Z through the body's origin, so the bolt turns about it; the
// bolt and magazine sit at the body's origin as the clips expect.
#pragma once

#include <string>
#include <vector>

#include "tools/modelgen/geometry.h"
#include "tools/modelgen/mesh_builder.h"

namespace hs::modelgen {

struct RiflePart {
  std::string name;       // object name ("BoltHandle")
  V3 position;            // in the body's space
  std::vector<Mesh> lods; // empty: a marker the gun viewer looks at
};

struct RifleModel {
  int index = 0;
  std::string name;  // "Rifle0"
  std::vector<Mesh> body;
  std::vector<double> distances;
  std::vector<RiflePart> parts;
};

std::vector<RifleModel> all_rifles();

}  // namespace hs::modelgen
