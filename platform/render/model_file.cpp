// Model file parsing and the model library.
#include "platform/render/model_file.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace hs {

namespace {

using Json = nlohmann::json;

// A flat array of finite numbers whose length is a multiple of `per`.
std::string numbers(const Json& level, const char* key, size_t per, bool required, std::vector<float>& out) {
  // Emptied first, so an optional array that is absent comes back empty with no error; read_level
  // takes an empty array to mean "not given".
  out.clear();
  if (!level.contains(key)) return required ? std::string("\"") + key + "\" is missing" : std::string();
  const Json& a = level[key];
  if (!a.is_array()) return std::string("\"") + key + "\" is not an array";
  out.reserve(a.size());
  for (const Json& v : a) {
    if (!v.is_number()) return std::string("\"") + key + "\" holds something other than a number";
    out.push_back(v.get<float>());
    // Tested after the conversion to float, so a value that a double holds but a float cannot,
    // such as 1e39, is refused as well.
    if (!std::isfinite(out.back())) return std::string("\"") + key + "\" holds a number that is not finite";
  }
  if (out.size() % per != 0)
    return std::string("\"") + key + "\" has " + std::to_string(out.size()) + " numbers, not a multiple of " +
           std::to_string(per);
  return {};
}

std::string count_of(const char* key, size_t got, size_t want) {
  return std::string("\"") + key + "\" has " + std::to_string(got) + " numbers where " + std::to_string(want) +
         " vertices need " + std::to_string(want) + (std::string(key) == "uvs" ? " pairs" : " values");
}

// Fills `m` from one level and returns an error text or "". On an error `m` may be half filled, so
// the caller must drop it. `highest_bone` is shared by the levels of a model and is only ever
// raised here.
std::string read_level(const Json& j, size_t bone_names, MeshData& m, int& highest_bone) {
  std::vector<float> pos, uv, bone, nrm;
  if (auto e = numbers(j, "positions", 3, true, pos); !e.empty()) return e;
  if (auto e = numbers(j, "uvs", 2, true, uv); !e.empty()) return e;
  if (auto e = numbers(j, "bones", 1, false, bone); !e.empty()) return e;
  if (auto e = numbers(j, "normals", 3, false, nrm); !e.empty()) return e;
  // The positions set the vertex count that the other arrays are measured against: 12 numbers make
  // 4 vertices, which need 8 uv numbers and, when given, 4 bones and 12 normal numbers.
  const size_t n = pos.size() / 3;
  if (n == 0) return "no vertices";
  if (uv.size() != n * 2) return count_of("uvs", uv.size() / 2, n);
  if (!bone.empty() && bone.size() != n) return count_of("bones", bone.size(), n);
  if (!nrm.empty() && nrm.size() != n * 3) return count_of("normals", nrm.size() / 3, n);
  if (!bone.empty() && bone_names == 0) return "vertices name bones but the model has no \"bones\" list";
  if (!j.contains("indices") || !j["indices"].is_array()) return "\"indices\" is missing or not an array";
  const Json& idx = j["indices"];
  if (idx.empty() || idx.size() % 3 != 0)
    return "\"indices\" has " + std::to_string(idx.size()) + " entries, not a whole number of triangles";
  m.indices.reserve(idx.size());
  for (const Json& i : idx) {
    // The parser marks only whole numbers without a minus sign as unsigned, so -1 and 2.0 both
    // fail. The range is tested in 64 bits before the value is narrowed; otherwise 4294967296
    // would wrap to vertex 0.
    if (!i.is_number_unsigned() || i.get<uint64_t>() >= n)
      return "index " + i.dump() + " is not a vertex (the level has " + std::to_string(n) + ")";
    m.indices.push_back(i.get<uint32_t>());
  }
  m.vertices.resize(n);
  for (size_t v = 0; v < n; ++v) {
    MeshVertex& out = m.vertices[v];
    out.position = {pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2]};
    out.uv = {uv[v * 2], uv[v * 2 + 1]};
    if (!bone.empty()) {
      const float b = bone[v];
      // Bones were read as floats, so whole numbers have to be checked for: with 3 names, 0, 1 and
      // 2 pass, while 1.5, -1 and 3 are errors.
      if (b < 0.0f || b != std::floor(b) || b >= float(bone_names))
        return "vertex " + std::to_string(v) + " names bone " + std::to_string(b) + " of " +
               std::to_string(bone_names);
      out.bone = b;
      highest_bone = std::max(highest_bone, int(b));
    }
    if (!nrm.empty()) {
      const glm::vec3 nv(nrm[v * 3], nrm[v * 3 + 1], nrm[v * 3 + 2]);
      // Normalising a zero vector would divide by zero and put NaN in the vertex, so it points up
      // instead.
      out.normal = glm::length(nv) > 0.0f ? glm::normalize(nv) : glm::vec3(0, 1, 0);
    }
  }
  if (nrm.empty()) {
    // Flat faces: vertices are not shared across faces of different normals,
    // so each vertex takes the (area-weighted) normal of the faces it is on.
    std::vector<glm::vec3> sum(n, glm::vec3(0.0f));
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
      // The cross product is left at its own length, twice the triangle's area, and that gives the
      // weighting: legs of 2 and 3 at a right angle add a vector of length 6, legs of 1 and 1 add
      // one of length 1. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1), towards the side from
      // which they run counter-clockwise.
      const glm::vec3 face = glm::cross(m.vertices[b].position - m.vertices[a].position,
                                        m.vertices[c].position - m.vertices[a].position);
      sum[a] += face;
      sum[b] += face;
      sum[c] += face;
    }
    // A sum is zero for a vertex that no triangle uses, one with only zero-area triangles, or one
    // whose faces cancel out; those get the up vector.
    for (size_t v = 0; v < n; ++v)
      m.vertices[v].normal = glm::length(sum[v]) > 0.0f ? glm::normalize(sum[v]) : glm::vec3(0, 1, 0);
  }
  return {};
}

}  // namespace

// Everything is built in a local model and moved to `out` as the last step, so an error return at
// any point leaves `out` as the empty model set here.
std::string model_from_text(const std::string& text, ModelData& out) {
  out = ModelData{};
  // With exceptions switched off, bad JSON comes back as a discarded value, which the next line
  // turns into an error text.
  const Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) return "not valid JSON";
  if (!j.is_object()) return "not a model object";
  if (j.value("format", std::string()) != "huntscope-model") return "\"format\" is not \"huntscope-model\"";
  if (!j.contains("version") || !j["version"].is_number_integer() || j["version"].get<int>() != 1)
    return "\"version\" is not 1";
  ModelData m;
  if (j.contains("bones")) {
    if (!j["bones"].is_array()) return "\"bones\" is not an array of names";
    for (const Json& b : j["bones"]) {
      if (!b.is_string()) return "\"bones\" holds something other than a name";
      m.bones.push_back(b.get<std::string>());
    }
  }
  if (!j.contains("lods") || !j["lods"].is_array() || j["lods"].empty()) return "\"lods\" is missing or empty";
  auto levels = std::make_shared<DetailLevels>();
  // A second pointer to each mesh, kept because `skinned` and `bone_count` can be written only
  // once every level has been read and the highest bone is known.
  std::vector<std::shared_ptr<MeshData>> meshes;
  for (size_t i = 0; i < j["lods"].size(); ++i) {
    const Json& l = j["lods"][i];
    const std::string where = "level " + std::to_string(i) + ": ";
    if (!l.is_object()) return where + "not an object";
    if (!l.contains("distance") || !l["distance"].is_number()) return where + "\"distance\" is missing";
    const float d = l["distance"].get<float>();
    if (i == 0 && d != 0.0f) return where + "the first level must start at distance 0, not " + l["distance"].dump();
    // Distances must rise strictly: 0, 35, 35 fails at the third level. `back()` is valid here
    // because each earlier level was pushed before the loop went on.
    if (i > 0 && !(d > levels->back().distance))
      return where + "distance " + l["distance"].dump() + " is not beyond the level before";
    auto mesh = std::make_shared<MeshData>();
    if (auto e = read_level(l, m.bones.size(), *mesh, m.highest_bone); !e.empty()) return where + e;
    // Must come before the next line, which moves `mesh` away and leaves it null.
    meshes.push_back(mesh);
    levels->push_back({d, std::move(mesh)});
  }
  // Skinned only when some vertex follows a bone.
  for (auto& mesh : meshes) {
    // One level with bound vertices makes all levels skinned, so a change of level never changes
    // the kind of mesh. The count is that of the names, not of the bones in use: 5 names with
    // highest bone 2 give 5.
    mesh->skinned = m.highest_bone >= 0;
    mesh->bone_count = mesh->skinned ? int(m.bones.size()) : 0;
  }
  m.levels = std::move(levels);
  out = std::move(m);
  return {};
}

std::shared_ptr<const ModelData> ModelLibrary::load(const std::filesystem::path& content_root,
                                                    const std::string& path, std::string& error) {
  // Models are the game's own files: nothing outside the content folder.
  const std::filesystem::path rel = std::filesystem::path(path).lexically_normal();
  // Normalising has folded inner ".." parts, so looking at the first part is enough: "a/../../b"
  // has become "../b" and is refused, while "a/../b" is just "b". The empty test must come first,
  // since an empty path has no first part to read.
  if (rel.empty() || rel.is_absolute() || *rel.begin() == "..") {
    error = "\"" + path + "\" is not a file inside the content folder";
    return nullptr;
  }
  const std::filesystem::path file = content_root / rel;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "model " + file.string() + " cannot be read";
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto m = std::make_shared<ModelData>();
  if (std::string e = model_from_text(text.str(), *m); !e.empty()) {
    error = "model " + file.string() + ": " + e;
    return nullptr;
  }
  error.clear();
  return m;
}

// Looks among the loaded models, then the failed paths, and only then reads the file. The key is
// the path as given, so two spellings of one file are loaded separately.
std::shared_ptr<const ModelData> ModelLibrary::get(const std::string& path, std::string& error, bool* first_failure) {
  if (first_failure) *first_failure = false;
  if (auto it = by_path_.find(path); it != by_path_.end()) {
    error.clear();
    return it->second;
  }
  // A failed path is not tried again while this library lives, even if the file is repaired
  // meanwhile; the stored text is returned each time.
  if (auto it = failed_.find(path); it != failed_.end()) {
    error = it->second;
    return nullptr;
  }
  auto m = load(root_, path, error);
  if (!m) {
    failed_[path] = error;
    if (first_failure) *first_failure = true;
    return nullptr;
  }
  by_path_[path] = m;
  return m;
}

}  // namespace hs
