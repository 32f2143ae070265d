// Frustum: the volume a camera sees, as six planes pointing inwards, and
// the bounding spheres that are tested against it. The GL backend culls
// with it and CameraVisibility judges what the cameras see with it, so a
// mesh the backend would skip is exactly a mesh that counts as unseen.
#pragma once

#include <glm/glm.hpp>

namespace hs {

struct MeshData;

struct BoundingSphere {
  glm::vec3 centre{0.0f};
  float radius = 0.0f;

  // The sphere round the centre of the mesh's box that holds every vertex
  // (radius 0 at the origin for an empty mesh), with the mesh's vertices
  // first scaled by `scale` (a shared unit mesh at the size it is drawn).
  static BoundingSphere of(const MeshData& mesh, const glm::vec3& scale = glm::vec3(1.0f));
  // This sphere moved by a placement; scale grows it by its largest axis,
  // so the result holds the placed mesh even under uneven scale.
  BoundingSphere placed(const glm::mat4& model) const;
  // Grows just enough to hold `other` as well.
  void enclose(const BoundingSphere& other);
};

class Frustum {
 public:
  // No planes: sees everything.
  Frustum() = default;
  // From a camera's projection * view (any clip space of glm's conventions).
  explicit Frustum(const glm::mat4& view_projection);

  bool sees(const glm::vec3& centre, float radius) const;
  bool sees(const BoundingSphere& s) const { return sees(s.centre, s.radius); }

 private:
  glm::vec4 planes_[6]{};
};

}  // namespace hs
