// The scene table: build index, name and file of every scene of the build,
// read from one JSON file (comments allowed).
//
//   {"scenes": [{"index": 0, "name": "Start", "file": "scenes/start.json"}]}
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hs {

struct SceneEntry {
  int build_index = 0;
  std::string name;
  std::filesystem::path file;  // relative to the content root
};

class SceneTable {
 public:
  // Reads the table; returns an error naming the file and the entry, or "".
  std::string load(const std::filesystem::path& file);
  void add(SceneEntry e) { entries_.push_back(std::move(e)); }
  const SceneEntry* by_index(int index) const;
  const SceneEntry* by_name(std::string_view name) const;
  const std::vector<SceneEntry>& entries() const { return entries_; }

 private:
  std::vector<SceneEntry> entries_;
};

}  // namespace hs
