// Scenery: tree kinds for the three environments (pine, broadleaf, dead
// tree, snowy pine, cactus, acacia), rocks, a cliff piece, a low bush, a stretch of
// ruined stone wall and a pipeline on its trestles. Rigid models with three
// detail levels, each with the collider a player bumps into: a capsule
// round a trunk, the coarsest level's triangles for the rest.
//
// The scenery's colours also come in a snow and a desert variant of the
// palette (the environment set-up gives each scenery group the picture of
// its environment): leaves frosted or dried, rock and sand paled or warmed.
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

// Ground cover for round the hunter's stand, a disc of pieces that thins
// outwards: grass tufts, pebbles, snow clumps. Models only: nothing
// collides with them.
std::vector<SceneryModel> ground_cover();

// The palette cells an environment repaints ("snow", "desert").
std::vector<CellChange> environment_palette(const std::string& environment);

}  // namespace hs::modelgen
