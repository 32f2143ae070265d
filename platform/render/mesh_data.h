// MeshData: a triangle mesh on the CPU, and the makers of the meshes the
// game draws: primitives, heightmap terrain and skinned meshes built from
// pieces bound to bones.
//
// Front faces: every mesh made here, terrain and generated models alike,
// winds its triangles so that cross(b - a, c - a) points out of the front
// (counter-clockwise by the right-hand rule). The world is left-handed
// (+X right, +Y up, +Z ahead), so on screen those fronts run clockwise,
// and the renderer culls the other side.
//
// Primitives are centred on the origin and sized in metres, with the long
// axis of capsules, cylinders and cones along +Y. Terrain follows the
// collider's grid layout exactly (row by row along +Z, each row along +X,
// sample (0, 0) at the origin, cells split along the diagonal from (x+1, z)
// to (x, z+1)) so that what is drawn is what is walked on and shot at.
// Meshes are immutable once made and shared: the renderer keys its GPU copy
// by the MeshData object, and primitives of one kind are made once at unit
// size and scaled where they are placed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace hs {

struct MeshVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
  float bone = 0.0f;  // index into the skinned mesh's bones; 0 otherwise
};

// A run of a mesh's triangles that lie close together, with a sphere (in
// the mesh's own space) that holds them: the renderer leaves out the runs
// a camera cannot see, so that a big mesh seen in part (the terrain) costs
// what is in view.
struct MeshCluster {
  uint32_t first_index = 0;
  uint32_t index_count = 0;
  glm::vec3 centre{0.0f};
  float radius = 0.0f;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles
  bool skinned = false;
  int bone_count = 0;
  // Empty, or runs of `indices` in order that together cover all of them.
  std::vector<MeshCluster> clusters;
};

// Detail levels of one thing: the finest first (from distance 0), each
// coarser one used from its `distance` on. Distances are metres as seen
// through a 60 degree vertical view; a narrower view (a scope) scales them
// out, see `detail_distance`.
struct DetailLevel {
  float distance = 0.0f;
  std::shared_ptr<const MeshData> mesh;
};
using DetailLevels = std::vector<DetailLevel>;
// A drawing component remembers the level shown by this many cameras.
constexpr int kDetailCameras = 4;

// The distance at 60 degrees that looks as large as `distance` through a
// camera with this projection (perspective; others count as 60 degrees).
float detail_distance(float distance, const glm::mat4& projection);
// The level for that distance. `previous` (or -1) is the level shown last
// frame: a thing coming closer keeps a coarser level until it is 10 %
// inside the finer level's range, so that it does not flicker between two
// levels at the boundary.
int pick_detail_level(const DetailLevels& levels, float distance, int previous);

enum class PrimitiveKind : uint8_t { Box, Sphere, Capsule, Cylinder, Cone, Plane };

// "box", "sphere", ...; false when the name is none of them.
bool primitive_from_name(const std::string& name, PrimitiveKind& out);
const char* primitive_name(PrimitiveKind kind);

// The size of a primitive: a box uses `size` (X, Y, Z), a plane its X and Z;
// spheres use `radius`; capsules, cylinders and cones `radius` and `height`
// (a capsule's height is end to end and never below its diameter).
struct PrimitiveSize {
  glm::vec3 size{1.0f};
  float radius = 0.5f;
  float height = 1.0f;
  bool operator==(const PrimitiveSize&) const = default;
};

// Round primitives come in this many detail levels (0 the finest: 24
// segments round the axis; then 12 and 8).
constexpr int kPrimitiveDetails = 3;

// A new mesh of the primitive, not shared.
MeshData make_primitive(PrimitiveKind kind, const PrimitiveSize& size, int detail = 0);

// What a primitive of some size draws: the detail levels of unit-sized
// meshes that every size of its kind shares (one per kind and level; a
// capsule's per ratio of height to radius, since its ends stay round),
// with the level distances for this size, and the scale that takes the
// unit meshes to this size, which goes into the model matrix. So a forest
// of trees of many sizes is a handful of meshes, drawn instanced.
// Sizes that no scale of a unit mesh can make (zero or negative sides)
// get meshes of their own at scale 1.
struct PrimitiveMeshes {
  std::shared_ptr<const DetailLevels> levels;  // finest first; boxes and planes have one
  glm::vec3 scale{1.0f};
};
// Made on first use and kept while anything holds the levels.
PrimitiveMeshes shared_primitive(PrimitiveKind kind, const PrimitiveSize& size);

// A heightmap terrain: resolution x resolution samples in 0..1 scaled by
// max_height, spanning `size` (X, Z). Its triangles come in square blocks
// of cells, one cluster each. Returns an error text (and leaves the mesh
// empty) when the grid cannot be built.
std::string make_terrain(int resolution, const std::vector<float>& heights, const glm::vec2& size, float max_height,
                         MeshData& out);
// The same from a height function of local (x, z) in metres.
template <class HeightFn>
std::vector<float> sample_heights(int resolution, const glm::vec2& size, float max_height, HeightFn fn) {
  std::vector<float> out;
  if (resolution < 2 || max_height == 0.0f) return out;
  out.reserve(size_t(resolution) * size_t(resolution));
  for (int z = 0; z < resolution; ++z)
    for (int x = 0; x < resolution; ++x)
      out.push_back(fn(size.x * float(x) / float(resolution - 1), size.y * float(z) / float(resolution - 1)) /
                    max_height);
  return out;
}

// Adds `piece` to `into`, moved by `placement` and bound to `bone`.
void append_piece(MeshData& into, const MeshData& piece, const glm::mat4& placement, int bone);

}  // namespace hs
