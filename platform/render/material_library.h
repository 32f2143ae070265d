// MaterialLibrary: the shared materials by name. A name is looked up among
// those added in code first, then read once from
// content/materials/<name>.json; every user of a name gets the same
// material. A name that fails to load is reported once and stays failed.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/render/material.h"

namespace hs {

class MaterialLibrary {
 public:
  explicit MaterialLibrary(std::filesystem::path content_root) : root_(std::move(content_root)) {}

  // The material of that name, or null (see error_for) when it has none.
  std::shared_ptr<Material> get(const std::string& name);
  // Makes a material known by name (replacing any of that name).
  void add(const std::string& name, std::shared_ptr<Material> material);
  // Why `get(name)` found nothing; empty when it did.
  std::string error_for(const std::string& name) const;
  // True the first time it is asked about a name that failed, then false:
  // a broken material is told once however many objects use it.
  bool first_report(const std::string& name);

  // Reads content/materials/<name>.json without caching.
  static std::shared_ptr<Material> load(const std::filesystem::path& content_root, const std::string& name,
                                        std::string& error);

 private:
  std::filesystem::path root_;
  std::unordered_map<std::string, std::shared_ptr<Material>> by_name_;
  std::unordered_map<std::string, std::string> failed_;
  std::unordered_set<std::string> reported_;
};

}  // namespace hs
