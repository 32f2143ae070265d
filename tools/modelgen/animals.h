// The thirteen animals: each a skinned low-poly quadruped built from a few
// proportions (torso, legs, neck, head, ears, tail) and its own features
// (antlers, tusks, trunk, horns, mane, stripes, bristles), with its bones,
// three detail levels, hit zones, clips and a lying pose for its dead body.
#pragma once

#include <string>
#include <vector>

#include "tools/modelgen/json_text.h"
#include "tools/modelgen/mesh_builder.h"
#include "tools/modelgen/skeleton.h"

namespace hs::modelgen {

// A hit zone or an organ: a collider on a bone.
struct Zone {
  std::string name;  // object name
  std::string tag;   // hit-zone tag of the living animal
  int bone = 0;
  bool box = false;  // a box of `size`, else a sphere of `radius`
  V3 centre;         // mesh space, at rest
  double radius = 0.0;
  V3 size;
  bool organ = false;  // carries a hidden marker as its first child
};

struct AnimalModel {
  std::string name;  // template object name ("Stag")
  std::string file;  // file stem ("stag")
  Skeleton skeleton;
  std::vector<Mesh> lods;  // fine to coarse
  std::vector<double> distances;
  std::vector<Zone> zones;
  Pose dead;   // lying on its side on the ground
  Json clips;  // the clip file document
};

std::vector<AnimalModel> all_animals();

}  // namespace hs::modelgen
