// Material lookup and loading.
#include "platform/render/material_library.h"

#include <fstream>
#include <sstream>

namespace hs {

// Turns material names into shared objects: get answers from by_name_, then from failed_, and only
// then has load read and parse the JSON file. Either outcome is kept in one of the two maps, so
// get reads a name from disk at most once.
std::shared_ptr<Material> MaterialLibrary::load(const std::filesystem::path& content_root, const std::string& name,
                                                std::string& error) {
  // Names are file stems: no folders, so a name cannot reach outside materials/.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
    error = "\"" + name + "\" is not a material name";
    return nullptr;
  }
  const std::filesystem::path file = content_root / "materials" / (name + ".json");
  std::ifstream in(file);
  if (!in) {
    error = "no material \"" + name + "\" (" + file.string() + " cannot be read)";
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto m = std::make_shared<Material>();
  std::string err = material_from_text(text.str(), content_root, *m);
  // On a parse error the material, perhaps partly filled, is dropped, so callers get a whole one
  // or null.
  if (!err.empty()) {
    error = file.string() + ": " + err;
    return nullptr;
  }
  m->name = name;
  error.clear();
  return m;
}

std::shared_ptr<Material> MaterialLibrary::get(const std::string& name) {
  if (auto it = by_name_.find(name); it != by_name_.end()) return it->second;
  // A file mended on disk after failing is not read again; only add clears the failure.
  if (failed_.count(name)) return nullptr;
  std::string err;
  auto m = load(root_, name, err);
  if (!m) {
    failed_[name] = err;
    return nullptr;
  }
  by_name_[name] = m;
  return m;
}

void MaterialLibrary::add(const std::string& name, std::shared_ptr<Material> material) {
  // A material added under two names keeps the first. This must precede the move below, which
  // empties the pointer.
  if (material && material->name.empty()) material->name = name;
  failed_.erase(name);
  by_name_[name] = std::move(material);
}

bool MaterialLibrary::first_report(const std::string& name) {
  // Testing failed_ first keeps a name that has not failed from using up its one report.
  return failed_.count(name) && reported_.insert(name).second;
}

std::string MaterialLibrary::error_for(const std::string& name) const {
  auto it = failed_.find(name);
  return it == failed_.end() ? std::string() : it->second;
}

}  // namespace hs
