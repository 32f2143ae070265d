// Generated models: low-poly triangle meshes written by the content tools
// as content/models/<name>.model.json, with coarser detail levels for
// distance and, for animals, one bone per vertex (rigid skinning):
//
//   {"format": "huntscope-model", "version": 1,
//    "bones": ["Root", "Spine", ...],            // optional
//    "lods": [{"distance": 0, "positions": [x, y, z, ...], "uvs": [u, v, ...],
//              "bones": [b, ...], "indices": [...], "normals": [...]},
//             {"distance": 35, ...}]}
//
// Triangles are counter-clockwise seen from their front. A level applies
// from its `distance` (metres at a 60 degree vertical view; the first level
// from 0) until the next level's. Without normals each face is lit flat.
// Colours come through the uvs from the material's texture (a palette).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/mesh_data.h"

namespace hs {

struct ModelData {
  std::vector<std::string> bones;  // names; empty for a rigid model
  std::shared_ptr<const DetailLevels> levels;
  int highest_bone = -1;  // the largest bone index a vertex uses
};

// Parses a model file's text. Returns an error text (and leaves `out`
// empty), or "".
std::string model_from_text(const std::string& text, ModelData& out);

// The models by content-relative path, each read once; a path that fails
// is reported once and stays failed.
class ModelLibrary {
 public:
  explicit ModelLibrary(std::filesystem::path content_root) : root_(std::move(content_root)) {}

  // The model, or null with `error` set. `first_failure` is set true only
  // the first time a path fails, so that its error is told once.
  std::shared_ptr<const ModelData> get(const std::string& path, std::string& error, bool* first_failure = nullptr);

  // Reads content_root/path without caching.
  static std::shared_ptr<const ModelData> load(const std::filesystem::path& content_root, const std::string& path,
                                               std::string& error);

 private:
  std::filesystem::path root_;
  std::unordered_map<std::string, std::shared_ptr<const ModelData>> by_path_;
  std::unordered_map<std::string, std::string> failed_;
};

}  // namespace hs
