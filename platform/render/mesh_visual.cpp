// MeshVisual: fields, mesh building and skinning matrices.
#include "platform/render/mesh_visual.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/renderer.h"

namespace hs {

namespace {

// Turns authored fields or setter calls into one mesh plus what drawing it needs: a scale, detail
// levels, inverse bind matrices and bounding spheres. The shape setters store values and raise
// `dirty_`; the next `mesh()` call runs `build()` and then `measure()`, which reads what `build()`
// left behind. Skinned pieces and models with bones take their rest pose from where the bone
// objects stand during that build, so bones must be in place first. Afterwards `bone_matrices()`
// gives the moves since that pose, which `posed_bounds()` takes, while `world_bounds()` asks the
// bones directly.
bool shape_from_name(const std::string& name, MeshShape& out) {
  PrimitiveKind k;
  if (primitive_from_name(name, k)) {
    out = MeshShape(int(k));
    return true;
  }
  if (name == "terrain") out = MeshShape::Terrain;
  else if (name == "skinned") out = MeshShape::Skinned;
  else if (name == "model") out = MeshShape::Model;
  else return false;
  return true;
}

// Relies on MeshShape listing the primitives first, in PrimitiveKind's order: Plane is 5 in both
// and Terrain is 6. The casts between the two enums need the same.
bool is_primitive(MeshShape s) { return int(s) <= int(MeshShape::Plane); }

// One material shared by all visuals that lack theirs, so changing it through one of them would
// change the others.
std::shared_ptr<Material> missing_material() {
  static auto m = [] {
    auto mat = std::make_shared<Material>();
    mat->color = {1.0f, 0.0f, 1.0f, 1.0f};
    mat->unlit = true;
    return mat;
  }();
  return m;
}

}  // namespace

std::string FieldCodec<MeshShape>::read(const FieldValue& j, MeshShape& out, FieldReader&) {
  if (!j.is_string()) return "expected a shape name, found " + j.type_name();
  if (!shape_from_name(j.as_string(), out))
    return "unknown shape \"" + j.as_string() + "\" (box, sphere, capsule, cylinder, cone, plane, terrain, skinned, model)";
  return {};
}

std::string FieldCodec<SkinPiece>::read(const FieldValue& j, SkinPiece& out, FieldReader& r) {
  if (!j.is_object()) return "expected a piece object, found " + j.type_name();
  for (auto& [key, value] : j.json().items()) {
    const FieldValue v(value);
    std::string e;
    if (key == "shape") {
      e = FieldCodec<MeshShape>::read(v, out.shape, r);
      // `build()` casts a piece's shape straight to PrimitiveKind, so names that are valid for the
      // component, such as "terrain", have to be stopped here.
      if (e.empty() && !is_primitive(out.shape)) e = "a piece is a primitive shape";
    } else if (key == "size") e = FieldCodec<glm::vec3>::read(v, out.size.size, r);
    else if (key == "radius") e = FieldCodec<float>::read(v, out.size.radius, r);
    else if (key == "height") e = FieldCodec<float>::read(v, out.size.height, r);
    else if (key == "bone") e = FieldCodec<int>::read(v, out.bone, r);
    else if (key == "position") e = FieldCodec<glm::vec3>::read(v, out.position, r);
    else if (key == "rotation") e = FieldCodec<glm::vec3>::read(v, out.rotation, r);
    else e = "unknown key";
    // The first bad key ends the read; keys handled before it have already been written to `out`.
    if (!e.empty()) return key + ": " + e;
  }
  return {};
}

void MeshVisual::describe(ClassBuilder<MeshVisual>& c) {
  c.field("shape", &MeshVisual::shape_);
  c.field("size", &MeshVisual::size_);
  c.field("radius", &MeshVisual::radius_);
  c.field("height", &MeshVisual::height_);
  c.field("center", &MeshVisual::center_);
  c.field("material", &MeshVisual::material_);
  c.field("shown", &MeshVisual::shown_);
  c.field("casts_shadow", &MeshVisual::casts_shadow_);
  c.field("resolution", &MeshVisual::resolution_);
  c.field("heights", &MeshVisual::heights_);
  c.field("terrain_size", &MeshVisual::terrain_size_);
  c.field("max_height", &MeshVisual::max_height_);
  c.field("bones", &MeshVisual::bones_);
  c.field("pieces", &MeshVisual::pieces_);
  c.field("model", &MeshVisual::model_);
}

void MeshVisual::on_create() {
  if (!material_.empty()) {
    std::string err;
    if (!material_.resolve(engine(), &err)) {
      if (!err.empty()) engine().log("MeshVisual on " + object().path() + ": " + err);
      material_.material = missing_material();
    }
  }
  // Skinned pieces are placed by their bones as they stand now.
  dirty_ = true;
  mesh();
  // `error_told_` is set during the build, so it can only be tested after `mesh()`. Grid, piece
  // and bone count errors leave it false and are logged here.
  if (!mesh_error_.empty() && !error_told_) engine().log("MeshVisual on " + object().path() + ": " + mesh_error_);
}

void MeshVisual::set_primitive(MeshShape shape, const PrimitiveSize& size) {
  shape_ = is_primitive(shape) ? shape : MeshShape::Box;
  size_ = size.size;
  radius_ = size.radius;
  height_ = size.height;
  dirty_ = true;
}

// Builds at once instead of waiting for first use, so that the caller gets the error of this very
// grid.
std::string MeshVisual::set_terrain(int resolution, std::vector<float> heights, const glm::vec2& size,
                                    float max_height) {
  shape_ = MeshShape::Terrain;
  resolution_ = resolution;
  heights_ = std::move(heights);
  terrain_size_ = size;
  max_height_ = max_height;
  dirty_ = true;
  mesh();
  return mesh_error_;
}

// The rest pose is not taken here but at the next `mesh()` call; bones moved in between are bound
// where they stand then.
void MeshVisual::set_skinned(std::vector<Ref<Object>> bones, std::vector<SkinPiece> pieces) {
  shape_ = MeshShape::Skinned;
  bones_ = std::move(bones);
  pieces_ = std::move(pieces);
  dirty_ = true;
}

std::string MeshVisual::set_model(const std::string& path, std::vector<Ref<Object>> bones) {
  shape_ = MeshShape::Model;
  model_ = path;
  bones_ = std::move(bones);
  dirty_ = true;
  mesh();
  return mesh_error_;
}

void MeshVisual::set_material(std::shared_ptr<Material> material) {
  // The name has to be read before the next line moves the pointer away. A null material clears
  // both.
  material_.name = material ? material->name : std::string();
  material_.material = std::move(material);
}

bool MeshVisual::set_material(const std::string& name) {
  // Resolves a local reference, so a failed lookup leaves `material_` as it was.
  MaterialRef ref{name, nullptr};
  std::string err;
  auto m = ref.resolve(engine(), &err);
  if (!m) {
    if (!err.empty()) engine().log("MeshVisual on " + object().path() + ": " + err);
    return false;
  }
  material_ = ref;
  return true;
}

// `mesh()` comes last so that a hidden or inactive component does not trigger a build.
bool MeshVisual::drawable() { return shown_ && active() && mesh() != nullptr; }

glm::mat4 MeshVisual::model_matrix() const {
  glm::mat4 m = transform().local_to_world();
  // Multiplied on the right, the offset is in the object's local space and turns and scales with
  // the object.
  if (center_ != glm::vec3(0.0f)) m = m * glm::translate(glm::mat4(1.0f), center_);
  return m;
}

const std::shared_ptr<const MeshData>& MeshVisual::mesh() {
  if (dirty_) {
    build();
    measure();
  }
  return mesh_;
}

// Goes through `mesh()` first, since a pending build would replace `levels_`.
const std::shared_ptr<const DetailLevels>& MeshVisual::detail_levels() {
  mesh();
  return levels_;
}

bool MeshVisual::bind_bones(std::vector<glm::mat4>& bind) {
  if (bones_.size() > size_t(kMaxBones)) {
    mesh_error_ = std::to_string(bones_.size()) + " bones, more than " + std::to_string(kMaxBones);
    return false;
  }
  const glm::mat4 to_mesh = glm::inverse(model_matrix());
  // Each entry takes its bone's space to mesh space. A bone whose object is gone keeps the
  // identity, so its pieces are placed as if mesh space were the bone's.
  bind.assign(bones_.size(), glm::mat4(1.0f));
  for (size_t i = 0; i < bones_.size(); ++i)
    if (Object* b = bones_[i].get()) bind[i] = to_mesh * b->transform().local_to_world();
  return true;
}

void MeshVisual::build_model() {
  std::string err;
  // Starts true so that the path without a renderer, which has no record of earlier failures, logs
  // the error.
  bool first = true;
  std::shared_ptr<const ModelData> model;
  if (Renderer* r = engine().service<Renderer>()) model = r->models().get(model_, err, &first);
  else model = ModelLibrary::load(engine().content_root(), model_, err);
  // Told here, once per file (every tree of a forest shares one), or once
  // per object for a mismatch of its own.
  auto fail = [&](std::string why, bool tell) {
    mesh_error_ = std::move(why);
    if (tell) engine().log("MeshVisual on " + object().path() + ": " + mesh_error_);
    // Set even when nothing is logged here: the file's failure was then told by another object,
    // and `on_create()` must not repeat it.
    error_told_ = true;
  };
  if (!model) return fail(err, first);
  // A rigid model needs no bones; an animal's vertices each follow one.
  if (model->highest_bone >= int(bones_.size()))
    return fail("model " + model_ + " moves bone " + std::to_string(model->highest_bone) + " but the component has " +
                    std::to_string(bones_.size()) + " bones",
                true);
  if (model->highest_bone >= 0) {
    std::vector<glm::mat4> bind;
    if (!bind_bones(bind)) return;
    for (const glm::mat4& b : bind) bind_inverse_.push_back(glm::inverse(b));
  }
  levels_ = model->levels;
  mesh_ = levels_->front().mesh;
  // A single level is reported as null, as `detail_levels()` promises; `mesh_` was copied out
  // beforehand and keeps its own hold.
  if (levels_->size() < 2) levels_.reset();
}

void MeshVisual::build() {
  // Cleared before the work, so a build that fails is not tried again on each `mesh()` call, only
  // after something raises the flag again.
  dirty_ = false;
  mesh_.reset();
  mesh_error_.clear();
  error_told_ = false;
  bind_inverse_.clear();
  levels_.reset();
  mesh_scale_ = glm::vec3(1.0f);
  // Level numbers remembered for the old mesh may not exist in the new one.
  for (int8_t& l : shown_levels_) l = -1;
  if (is_primitive(shape_)) {
    // Holding the mesh holds its levels, so that every object of that kind
    // and size shares them.
    PrimitiveMeshes p = shared_primitive(PrimitiveKind(int(shape_)), PrimitiveSize{size_, radius_, height_});
    // Points at the finest mesh but owns the whole level list, which matters for boxes and planes,
    // where `levels_` stays null. It has to come before `p.levels` is moved from.
    mesh_ = std::shared_ptr<const MeshData>(p.levels, p.levels->front().mesh.get());
    mesh_scale_ = p.scale;
    if (p.levels->size() > 1) levels_ = std::move(p.levels);
    return;
  }
  if (shape_ == MeshShape::Terrain) {
    if (resolution_ == 0 && heights_.empty()) return;  // filled later from code
    auto m = std::make_shared<MeshData>();
    mesh_error_ = make_terrain(resolution_, heights_, terrain_size_, max_height_, *m);
    if (mesh_error_.empty()) mesh_ = std::move(m);
    return;
  }
  if (shape_ == MeshShape::Model) {
    build_model();
    return;
  }
  // Skinned: pieces in their bone's space, moved into mesh space by where
  // each bone stands now; that placement is the rest pose.
  std::vector<glm::mat4> bind;
  if (!bind_bones(bind)) return;
  auto m = std::make_shared<MeshData>();
  m->skinned = true;
  m->bone_count = int(bones_.size());
  for (size_t i = 0; i < pieces_.size(); ++i) {
    const SkinPiece& p = pieces_[i];
    if (p.bone < 0 || size_t(p.bone) >= bones_.size()) {
      mesh_error_ = "piece " + std::to_string(i) + " names bone " + std::to_string(p.bone) + " of " +
                    std::to_string(bones_.size());
      return;
    }
    // Applied right to left: the piece is turned, moved to its position in the bone's space, then
    // carried into mesh space.
    const glm::mat4 place = bind[size_t(p.bone)] * glm::translate(glm::mat4(1.0f), p.position) *
                            glm::mat4_cast(euler_degrees(p.rotation));
    append_piece(*m, make_primitive(PrimitiveKind(int(p.shape)), p.size), place, p.bone);
  }
  // Filled only once all pieces have passed, so a bad bone index leaves neither a mesh nor
  // matrices.
  for (const glm::mat4& b : bind) bind_inverse_.push_back(glm::inverse(b));
  mesh_ = std::move(m);
}

void MeshVisual::bone_matrices(std::vector<glm::mat4>& out) const {
  out.assign(bind_inverse_.size(), glm::mat4(1.0f));
  if (bind_inverse_.empty()) return;
  const glm::mat4 to_mesh = glm::inverse(model_matrix());
  // Takes a vertex from its rest place into the bone's space, out to the world with the bone as it
  // is now, and back to mesh space. With a bone bound at x = 2 and now at x = 5, a vertex at 3 is
  // 1 from the bone and lands at 6. A missing bone keeps the identity.
  for (size_t i = 0; i < bind_inverse_.size() && i < bones_.size(); ++i)
    if (Object* b = bones_[i].get()) out[i] = to_mesh * b->transform().local_to_world() * bind_inverse_[i];
}


void MeshVisual::draw_placement(const glm::mat4& model, glm::mat4& draw, BoundingSphere& bounds) const {
  draw = model;
  // Scaling the three axis columns equals multiplying by a scale matrix on the right; the
  // translation column must stay untouched.
  draw[0] *= mesh_scale_.x;
  draw[1] *= mesh_scale_.y;
  draw[2] *= mesh_scale_.z;
  // `bounds_` already includes `mesh_scale_`, so it is placed with `model`; using `draw` would
  // apply the scale twice.
  if (bone_bounds_.empty()) bounds = bounds_.placed(model);
  else bounds = BoundingSphere{glm::vec3(model[3]), 0.0f};  // skinned: see posed_bounds
}

void MeshVisual::measure() {
  bounds_ = mesh_ ? BoundingSphere::of(*mesh_, mesh_scale_) : BoundingSphere{};
  bone_bounds_.clear();
  bone_mesh_bounds_.clear();
  if (!mesh_ || !mesh_->skinned || bind_inverse_.empty()) return;
  // Per bone: the box of its vertices, then the farthest one from its
  // centre, with the vertices in the space `at` puts them.
  const size_t n = bind_inverse_.size();
  // Rounds the float index to the nearest whole one and clamps it: with 4 bones, 2.0 gives 2, 9.0
  // gives 3 and -1.0 gives 0. The early return above keeps `n - 1` from wrapping.
  auto bone_of = [n](const MeshVertex& v) { return std::min(size_t(std::max(v.bone, 0.0f) + 0.5f), n - 1); };
  auto spheres = [&](auto at, std::vector<BoundingSphere>& out) {
    std::vector<glm::vec3> lo(n, glm::vec3(0.0f)), hi(n, glm::vec3(0.0f));
    std::vector<bool> used(n, false);
    for (const MeshVertex& v : mesh_->vertices) {
      const size_t b = bone_of(v);
      const glm::vec3 p = at(v, b);
      // A bone's first vertex seeds its box; otherwise the origin would be counted in and inflate
      // the sphere.
      lo[b] = used[b] ? glm::min(lo[b], p) : p;
      hi[b] = used[b] ? glm::max(hi[b], p) : p;
      used[b] = true;
    }
    // Radius -1 marks a bone without vertices, which the bounds methods skip. Zero would not do,
    // as a bone with a single vertex has that radius.
    out.assign(n, BoundingSphere{glm::vec3(0.0f), -1.0f});
    for (size_t b = 0; b < n; ++b)
      if (used[b]) out[b] = {(lo[b] + hi[b]) * 0.5f, 0.0f};
    for (const MeshVertex& v : mesh_->vertices) {
      const size_t b = bone_of(v);
      out[b].radius = std::max(out[b].radius, glm::distance(at(v, b), out[b].centre));
    }
  };
  // In each bone's own space, and in mesh space, where the bone matrices
  // move vertices from.
  spheres([&](const MeshVertex& v, size_t b) { return glm::vec3(bind_inverse_[b] * glm::vec4(v.position, 1.0f)); },
          bone_bounds_);
  spheres([](const MeshVertex& v, size_t) { return v.position; }, bone_mesh_bounds_);
}

BoundingSphere MeshVisual::posed_bounds(const glm::mat4& draw, const std::vector<glm::mat4>& bones) const {
  BoundingSphere out;
  bool any = false;
  for (size_t i = 0; i < bone_mesh_bounds_.size() && i < bones.size(); ++i) {
    if (bone_mesh_bounds_[i].radius < 0.0f) continue;
    const BoundingSphere s = bone_mesh_bounds_[i].placed(draw * bones[i]);
    if (any) out.enclose(s);
    else out = s;
    any = true;
  }
  // With no usable bone sphere this falls back to the whole mesh's sphere, again placed without
  // `mesh_scale_`.
  return any ? out : bounds_.placed(model_matrix());
}

BoundingSphere MeshVisual::world_bounds() {
  mesh();
  const glm::mat4 model = model_matrix();
  if (bone_bounds_.empty()) return bounds_.placed(model);
  BoundingSphere out;
  bool any = false;
  for (size_t i = 0; i < bone_bounds_.size(); ++i) {
    if (bone_bounds_[i].radius < 0.0f) continue;
    // A bone that is gone leaves its pieces where the mesh was built.
    const Object* b = i < bones_.size() ? bones_[i].get() : nullptr;
    // Inverting `bind_inverse_` gives back the bone's rest placement, which matches the identity
    // that `bone_matrices()` leaves for a missing bone.
    const glm::mat4 to_world = b ? b->transform().local_to_world() : model * glm::inverse(bind_inverse_[i]);
    const BoundingSphere s = bone_bounds_[i].placed(to_world);
    if (any) out.enclose(s);
    else out = s;
    any = true;
  }
  return any ? out : bounds_.placed(model);
}

}  // namespace hs
