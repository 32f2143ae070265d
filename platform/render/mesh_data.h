// MeshData: a triangle mesh on the CPU, and the makers of the meshes the
// game draws: primitives, heightmap terrain and skinned meshes built from
// pieces bound to bones.
//
// Primitives are centred on the origin and sized in metres, with the long
// axis of capsules, cylinders and cones along +Y. Terrain follows the
// collider's grid layout exactly (row by row along +Z, each row along +X,
// sample (0, 0) at the origin, cells split along the diagonal from (x+1, z)
// to (x, z+1)) so that what is drawn is what is walked on and shot at.
// Meshes are immutable once made and shared: the renderer keys its GPU copy
// by the MeshData object, and primitives of one kind and size are made once.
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

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles
  bool skinned = false;
  int bone_count = 0;
};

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

// A new mesh of the primitive, not shared.
MeshData make_primitive(PrimitiveKind kind, const PrimitiveSize& size);
// The shared mesh of the primitive at that size, made on first use and
// kept while anything holds it.
std::shared_ptr<const MeshData> shared_primitive(PrimitiveKind kind, const PrimitiveSize& size);

// A heightmap terrain: resolution x resolution samples in 0..1 scaled by
// max_height, spanning `size` (X, Z). Returns an error text (and leaves the
// mesh empty) when the grid cannot be built.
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
