// Scenery: tree kinds for the three environments (pine, broadleaf, dead
// tree, snowy pine, cactus), rocks and a cliff piece. Rigid models with
// three detail levels, each with the collider a player bumps into: a
// capsule round a trunk, the coarsest level's triangles for rock.
#pragma once

#include <string>
#include <vector>

#include "tools/modelgen/mesh_builder.h"

namespace hs::modelgen {

struct SceneryModel {
  std::string name;  // template object name ("Pine")
  std::string file;  // file stem ("pine")
  std::vector<Mesh> lods;
  std::vector<double> distances;
  // A trunk capsule when trunk_radius > 0, else the coarsest level as a mesh.
  double trunk_radius = 0.0, trunk_height = 0.0;
};

std::vector<SceneryModel> all_scenery();

}  // namespace hs::modelgen
