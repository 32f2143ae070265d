/*
 * Parses the scene list and answers lookups by number or name. A load collects its entries in
 * local containers and moves them into the table as the last step, so a failed load leaves the
 * earlier table as it was. Lookups return pointers into the vector, which a later load or add may
 * invalidate.
 */
#include "platform/core/scene_table.h"

#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"

namespace hs {

std::string SceneTable::load(const std::filesystem::path& file) {
  std::string text;
  if (std::string e = read_text_file(file, text); !e.empty()) return file.string() + ": " + e;
  nlohmann::json j;
  if (std::string e = parse_json(text, j); !e.empty()) return file.string() + ": " + e;
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
    return file.string() + ": expected an object with a \"scenes\" array";
  std::vector<SceneEntry> entries;
  std::set<int> indices;
  std::set<std::string> names;
  for (size_t i = 0; i < j["scenes"].size(); ++i) {
    const auto& e = j["scenes"][i];
    const std::string where = file.string() + ": scenes[" + std::to_string(i) + "]";
    if (!e.is_object()) return where + ": expected an object";
    // The contains test must come first: e is const, and indexing a const JSON object by an absent
    // key is undefined.
    if (!e.contains("index") || !e["index"].is_number_integer()) return where + ": field 'index': expected a whole number";
    if (!e.contains("name") || !e["name"].is_string()) return where + ": field 'name': expected a string";
    if (!e.contains("file") || !e["file"].is_string()) return where + ": field 'file': expected a string";
    SceneEntry s{e["index"].get<int>(), e["name"].get<std::string>(), e["file"].get<std::string>()};
    // insert reports false for a number already seen, which stops the load at the second entry
    // using it.
    if (!indices.insert(s.build_index).second) return where + ": field 'index': " + std::to_string(s.build_index) + " is used twice";
    if (!names.insert(s.name).second) return where + ": field 'name': \"" + s.name + "\" is used twice";
    entries.push_back(std::move(s));
  }
  entries_ = std::move(entries);
  return {};
}

// Returns the first match, which matters because add does not check for duplicates.
const SceneEntry* SceneTable::by_index(int index) const {
  for (auto& e : entries_)
    if (e.build_index == index) return &e;
  return nullptr;
}

const SceneEntry* SceneTable::by_name(std::string_view name) const {
  for (auto& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}

}  // namespace hs
