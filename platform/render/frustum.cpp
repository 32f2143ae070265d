// Frustum: plane extraction and sphere tests.
#include "platform/render/frustum.h"

#include <algorithm>

#include "platform/render/mesh_data.h"

namespace hs {

// Builds, places and merges bounding spheres, and tests them against six planes taken from a
// camera matrix. Sphere and planes must be in the same space, world space for projection * view.
BoundingSphere BoundingSphere::of(const MeshData& mesh, const glm::vec3& scale) {
  BoundingSphere s;
  if (mesh.vertices.empty()) return s;
  glm::vec3 lo(mesh.vertices[0].position * scale), hi(lo);
  for (const MeshVertex& v : mesh.vertices) {
    lo = glm::min(lo, v.position * scale);
    hi = glm::max(hi, v.position * scale);
  }
  s.centre = (lo + hi) * 0.5f;
  for (const MeshVertex& v : mesh.vertices) s.radius = std::max(s.radius, glm::distance(v.position * scale, s.centre));
  return s;
}

BoundingSphere BoundingSphere::placed(const glm::mat4& model) const {
  const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                glm::length(glm::vec3(model[2]))});
  return {glm::vec3(model * glm::vec4(centre, 1.0f)), radius * scale};
}

void BoundingSphere::enclose(const BoundingSphere& other) {
  const glm::vec3 d = other.centre - centre;
  const float dist = glm::length(d);
  if (dist + other.radius <= radius) return;  // already inside
  if (dist + radius <= other.radius) {        // swallowed by the other
    *this = other;
    return;
  }
  // The smallest sphere round both: its diameter spans their far sides.
  const float grown = (dist + radius + other.radius) * 0.5f;
  // dist is above 0 here, as concentric spheres returned earlier. Radii 1 and 1 at distance 4 give
  // grown 3, so the centre moves 2.
  centre += d * ((grown - radius) / dist);
  radius = grown;
}

Frustum::Frustum(const glm::mat4& m) {
  const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  // Inside means -w <= x <= w, so r3 + r0 and r3 - r0 are both non-negative there; likewise y and
  // z.
  const glm::vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  // Unit normals make plane values true distances, which sees() compares with a radius.
  for (int i = 0; i < 6; ++i) planes_[i] = p[i] / std::max(glm::length(glm::vec3(p[i])), 1e-12f);
}

bool Frustum::sees(const glm::vec3& c, float r) const {
  // Default planes are all zero, so 0 < -r fails for any radius from 0 up and nothing is rejected.
  for (const glm::vec4& p : planes_)
    if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
  return true;
}

}  // namespace hs
