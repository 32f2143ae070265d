// ObjectIndex: every scene object of one engine by name and by tag, so that
// finds by name or tag look at the few objects that match instead of
// walking every scene. Objects keep it current themselves: they join when
// made, move when renamed or retagged, and leave when freed.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace hs {

class Object;

class ObjectIndex {
 public:
  using Set = std::unordered_set<Object*>;

  void add(Object& o, const std::string& name, const std::string& tag);
  void remove(Object& o, const std::string& name, const std::string& tag);
  void rename(Object& o, const std::string& from, const std::string& to) { move(names_, o, from, to); }
  void retag(Object& o, const std::string& from, const std::string& to) { move(tags_, o, from, to); }

  // The objects of that name or tag, in no order; nullptr when none.
  const Set* named(std::string_view name) const { return lookup(names_, name); }
  const Set* tagged(std::string_view tag) const { return lookup(tags_, tag); }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, Set, Hash, std::equal_to<>>;

  static void erase(Map& m, Object& o, const std::string& key);
  static void move(Map& m, Object& o, const std::string& from, const std::string& to);
  static const Set* lookup(const Map& m, std::string_view key);

  Map names_;
  Map tags_;
};

}  // namespace hs
