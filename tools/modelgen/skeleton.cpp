/*
 * Keeps the bones in one flat list and turns a pose into mesh-space placements in a single pass
 * from front to back. That pass reads a parent's finished placement, so a parent has to be added
 * before its children. Rest points are stored in mesh space, and offsets from the parent are
 * worked out on demand.
 */
#include "tools/modelgen/skeleton.h"

namespace hs::modelgen {

int Skeleton::add(const std::string& name, int parent, V3 rest) {
  bones_.push_back({name, parent, rest});
  return int(bones_.size()) - 1;
}

int Skeleton::find(const std::string& name) const {
  for (size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i].name == name) return int(i);
  return -1;
}

V3 Skeleton::local_rest(int i) const {
  const Bone& b = bones_[size_t(i)];
  return b.parent < 0 ? b.rest : b.rest - bones_[size_t(b.parent)].rest;
}

std::string Skeleton::path(int i) const {
  const Bone& b = bones_[size_t(i)];
  return b.parent < 0 ? b.name : path(b.parent) + "/" + b.name;
}

V3 Skeleton::local_position(int i, const Pose& pose) const {
  auto it = pose.position.find(i);
  return it != pose.position.end() ? it->second : local_rest(i);
}

std::vector<Placement> Skeleton::place(const Pose& pose) const {
  std::vector<Placement> out(bones_.size());
  for (size_t i = 0; i < bones_.size(); ++i) {
    auto r = pose.rotation.find(int(i));
    Placement local = translation(local_position(int(i), pose));
    if (r != pose.rotation.end()) local = local * euler(r->second);
    // Parents come before their children.
    out[i] = bones_[i].parent < 0 ? local : out[size_t(bones_[i].parent)] * local;
  }
  return out;
}

Mesh Skeleton::posed(const Mesh& rest_mesh, const Pose& pose) const {
  const std::vector<Placement> placed = place(pose);
  Mesh out = rest_mesh;
  // Each corner follows exactly one bone. Taking away the bone's rest point first makes the corner
  // local to the bone, so an unposed skeleton gives back the rest positions.
  for (size_t i = 0; i < out.positions.size(); ++i) {
    const int b = out.bones[i];
    out.positions[i] = placed[size_t(b)].apply(rest_mesh.positions[i] - bones_[size_t(b)].rest);
  }
  return out;
}

}  // namespace hs::modelgen
