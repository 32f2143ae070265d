// Skeleton: the bones of a generated model as a tree of named points. At
// rest every bone is unrotated, so a bone's rest placement is its point
// alone; a pose gives bones euler rotations (and the root a new place),
// and moves each corner of a mesh with the bone it follows.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/modelgen/geometry.h"
#include "tools/modelgen/mesh_builder.h"

namespace hs::modelgen {

struct Bone {
  std::string name;
  int parent = -1;
  V3 rest;  // in mesh space
};

// Local euler rotations (degrees) and, where set, local positions.
struct Pose {
  std::map<int, V3> rotation;
  std::map<int, V3> position;
};

class Skeleton {
 public:
  int add(const std::string& name, int parent, V3 rest);
  // The bone's index; -1 when there is none.
  int find(const std::string& name) const;
  const std::vector<Bone>& bones() const { return bones_; }
  const Bone& operator[](int i) const { return bones_[size_t(i)]; }
  size_t size() const { return bones_.size(); }

  // Offset from the parent's rest point (the bone object's local position).
  V3 local_rest(int i) const;
  // Object path from the top bone down ("Root/Spine/Neck").
  std::string path(int i) const;
  // Local position in the pose (its own, else the rest one).
  V3 local_position(int i, const Pose& pose) const;
  // Each bone's placement in mesh space in the pose.
  std::vector<Placement> place(const Pose& pose) const;
  // The mesh with every corner moved by its bone from rest into the pose.
  Mesh posed(const Mesh& rest_mesh, const Pose& pose) const;

 private:
  std::vector<Bone> bones_;
};

}  // namespace hs::modelgen
