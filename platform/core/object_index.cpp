/*
 * Keeps two maps from a key to the set of objects that carry it; a set is dropped when its last
 * object leaves, so a lookup gives either null or a set that is not empty.
 */
#include "platform/core/object_index.h"

namespace hs {

void ObjectIndex::add(Object& o, const std::string& name, const std::string& tag) {
  names_[name].insert(&o);
  tags_[tag].insert(&o);
}

void ObjectIndex::remove(Object& o, const std::string& name, const std::string& tag) {
  erase(names_, o, name);
  erase(tags_, o, tag);
}

void ObjectIndex::erase(Map& m, Object& o, const std::string& key) {
  if (auto it = m.find(key); it != m.end()) {
    it->second.erase(&o);
    if (it->second.empty()) m.erase(it);
  }
}

void ObjectIndex::move(Map& m, Object& o, const std::string& from, const std::string& to) {
  // Erasing before inserting lets from and to be the same key: the object is simply put back.
  erase(m, o, from);
  m[to].insert(&o);
}

const ObjectIndex::Set* ObjectIndex::lookup(const Map& m, std::string_view key) {
  auto it = m.find(key);
  return it == m.end() ? nullptr : &it->second;
}

}  // namespace hs
