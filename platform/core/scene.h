// Scene: a set of root objects loaded from one scene file.
//
// The engine keeps one active scene, a persistent scene whose roots survive
// scene changes, a staging scene filled by background loads, and a library
// of template prototypes. Only live scenes run their objects.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace hs {

class Engine;

class Scene {
 public:
  Scene(Engine& engine, std::string name, int build_index, bool live);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  int build_index() const { return build_index_; }
  bool live() const { return live_; }

  const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
  Object* root(std::string_view name) const;
  // A new root object (shown, at the origin).
  Object& create_object(std::string name);
  // "A/B/C" from the roots down; "Name#k" picks the k-th of that name.
  Object* find_path(std::string_view path) const;
  // Depth-first over every object, in scene order.
  template <class F>
  void for_each_object(F&& f) const {
    for (auto& r : roots_) visit(*r, f);
  }

 private:
  friend class Engine;
  friend class Object;
  friend class SceneFileLoader;

  template <class F>
  static void visit(Object& o, F& f) {
    f(o);
    for (size_t i = 0; i < o.child_count(); ++i) visit(*o.child(i), f);
  }
  std::unique_ptr<Object> take_root(Object& o);
  void adopt_root(std::unique_ptr<Object> o);

  Engine* engine_;
  std::string name_;
  int build_index_;
  bool live_;
  std::vector<std::unique_ptr<Object>> roots_;
};

// Splits "A/B#1/C" into segments; "B#1" means the second child named B.
struct PathSegment {
  std::string name;
  size_t nth = 0;
};
std::vector<PathSegment> split_path(std::string_view path);
Object* find_among(const std::vector<std::unique_ptr<Object>>& level, const PathSegment& seg);

}  // namespace hs
