// MeshVisual: draws a mesh with a material at its object's placement.
//
// The mesh is a primitive ("box", "sphere", "capsule", "cylinder", "cone",
// "plane"), a heightmap "terrain" (the same grid fields and layout as the
// terrain collider) or a "skinned" mesh made of pieces, each bound to one
// bone; bones are objects (usually children) whose transforms move the
// pieces, so a whole animal is one mesh with one material. The object's
// layer decides which cameras see it; `shown` hides it without switching
// the component off.
//
// Authored fields: shape, size, radius, height, center, material, shown,
// casts_shadow (in the sun's shadow map; off for ground cover);
// terrain: resolution, heights, terrain_size, max_height; skinned: bones,
// pieces ([{"shape", "size", "radius", "height", "bone", "position",
// "rotation"}], placed in their bone's space at the moment the mesh is
// built); model: model (a generated model file under content/, see
// model_file.h) and, for an animal, bones (one object per bone name of the
// file, in its order; the bind pose is where they stand when the mesh is
// built). A material that cannot be found is reported once and drawn in a
// plain magenta so that the gap shows; a model that cannot be loaded is
// reported once, naming the file, and draws nothing.
//
// Models and round primitives have detail levels; the renderer picks one
// per camera by distance and field of view.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/render/frustum.h"
#include "platform/render/material.h"
#include "platform/render/mesh_data.h"

namespace hs {

enum class MeshShape : uint8_t { Box, Sphere, Capsule, Cylinder, Cone, Plane, Terrain, Skinned, Model };

template <>
struct FieldCodec<MeshShape> {
  static std::string read(const FieldValue& j, MeshShape& out, FieldReader& r);
  static void remap(MeshShape&, const RefRemap&) {}
};

struct SkinPiece {
  MeshShape shape = MeshShape::Box;  // a primitive
  PrimitiveSize size;
  int bone = 0;  // index into the bones
  glm::vec3 position{0.0f};  // in the bone's space
  glm::vec3 rotation{0.0f};  // euler degrees
  bool operator==(const SkinPiece&) const = default;
};

template <>
struct FieldCodec<SkinPiece> {
  static std::string read(const FieldValue& j, SkinPiece& out, FieldReader& r);
  static void remap(SkinPiece&, const RefRemap&) {}
};

class MeshVisual : public Component {
 public:
  static constexpr int kMaxBones = 64;
  static void describe(ClassBuilder<MeshVisual>& c);

  void on_create() override;

  MeshShape shape() const { return shape_; }
  void set_primitive(MeshShape shape, const PrimitiveSize& size);
  // Returns the grid's error, or "".
  std::string set_terrain(int resolution, std::vector<float> heights, const glm::vec2& size, float max_height);
  void set_skinned(std::vector<Ref<Object>> bones, std::vector<SkinPiece> pieces);
  // A generated model (content-relative path) bound to these bones (none
  // for a rigid model). Returns the mesh error, or "".
  std::string set_model(const std::string& path, std::vector<Ref<Object>> bones = {});
  const std::string& model_path() const { return model_; }
  const glm::vec3& center() const { return center_; }
  void set_center(const glm::vec3& c) { center_ = c; }

  // The material drawn; null until resolved (see on_create).
  const std::shared_ptr<Material>& material() const { return material_.material; }
  void set_material(std::shared_ptr<Material> material);
  // Looks the name up in the library; false (and the material unchanged)
  // when there is none.
  bool set_material(const std::string& name);

  bool shown() const { return shown_; }
  void set_shown(bool shown) { shown_ = shown; }
  bool casts_shadow() const { return casts_shadow_; }
  // Active, shown, and with a mesh to draw.
  bool drawable();

  // The mesh, made on first use after a change; null when it cannot be.
  // With detail levels, the finest. A primitive's is a shared unit mesh
  // that `mesh_scale` takes to the component's size.
  const std::shared_ptr<const MeshData>& mesh();
  // The scale from the mesh to its size in mesh space; 1 but for primitives.
  const glm::vec3& mesh_scale() const { return mesh_scale_; }
  // All detail levels of the mesh, finest first; null when it has no others.
  const std::shared_ptr<const DetailLevels>& detail_levels();
  // The level each of the first kDetailCameras cameras showed last frame
  // (-1: none yet); the renderer keeps it to avoid flicker at boundaries.
  int8_t* shown_levels() { return shown_levels_; }
  const std::string& mesh_error() const { return mesh_error_; }
  // Mesh space (the component's size) to world.
  glm::mat4 model_matrix() const;
  // Where the renderer draws the mesh: `model` (the model matrix) with the
  // mesh's scale, and for a mesh that is not skinned its world sphere, the
  // same as `world_bounds` (a skinned one's depends on its pose: see
  // posed_bounds).
  void draw_placement(const glm::mat4& model, glm::mat4& draw, BoundingSphere& bounds) const;
  // Skinned meshes: each bone's move from its place when the mesh was built,
  // in mesh space.
  void bone_matrices(std::vector<glm::mat4>& out) const;
  // A world sphere holding a skinned mesh drawn at `draw` (from
  // draw_placement) with those bone matrices: each bone's vertices moved
  // as the vertex shader moves them. A mesh that is not skinned gets the
  // sphere of draw_placement.
  BoundingSphere posed_bounds(const glm::mat4& draw, const std::vector<glm::mat4>& bones) const;
  // A world sphere holding the mesh as it stands now (each vertex follows
  // one bone, so skinned meshes are bounded through their bones' places).
  // Radius 0 at the object when there is no mesh.
  BoundingSphere world_bounds();

 private:
  void build();
  void build_model();
  // Bind pose of the bones as they stand now; false (with mesh_error_) when
  // there are too many.
  bool bind_bones(std::vector<glm::mat4>& bind);
  void measure();

  MeshShape shape_ = MeshShape::Box;
  glm::vec3 size_{1.0f};
  float radius_ = 0.5f;
  float height_ = 1.0f;
  glm::vec3 center_{0.0f};
  MaterialRef material_;
  bool shown_ = true;
  bool casts_shadow_ = true;
  int resolution_ = 0;
  std::vector<float> heights_;
  glm::vec2 terrain_size_{100.0f, 100.0f};
  float max_height_ = 10.0f;
  std::vector<Ref<Object>> bones_;
  std::vector<SkinPiece> pieces_;
  std::string model_;

  bool dirty_ = true;
  std::shared_ptr<const MeshData> mesh_;
  std::shared_ptr<const DetailLevels> levels_;
  glm::vec3 mesh_scale_{1.0f};
  int8_t shown_levels_[kDetailCameras] = {-1, -1, -1, -1};
  std::string mesh_error_;
  bool error_told_ = false;  // the model's error was reported elsewhere already
  std::vector<glm::mat4> bind_inverse_;
  BoundingSphere bounds_;  // mesh space, at the component's size
  // Skinned: the sphere of each bone's vertices in that bone's space;
  // negative radius for a bone that moves none.
  std::vector<BoundingSphere> bone_bounds_;
  // Skinned: the same vertices' spheres in mesh space, as built.
  std::vector<BoundingSphere> bone_mesh_bounds_;
};

}  // namespace hs
