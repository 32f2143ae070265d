/*
 * Owns the root objects of a scene and finds objects by path. split_path cuts a path into
 * segments, then find_among picks one object per level, from the roots down through the children.
 * take_root and adopt_root pass ownership of a root out of and into the scene.
 */
#include "platform/core/scene.h"

#include <cassert>
#include <charconv>

#include "platform/core/engine.h"

namespace hs {

Scene::Scene(Engine& engine, std::string name, int build_index, bool live)
    : engine_(&engine), name_(std::move(name)), build_index_(build_index), live_(live) {}

Scene::~Scene() = default;

Object* Scene::root(std::string_view name) const {
  for (auto& r : roots_)
    if (r->name() == name) return r.get();
  return nullptr;
}

Object& Scene::create_object(std::string name) {
  roots_.push_back(std::make_unique<Object>(*this, std::move(name)));
  Object& o = *roots_.back();
  if (live_) engine_->on_shown_changed(o);
  return o;
}

Object* Scene::find_path(std::string_view path) const {
  auto segs = split_path(path);
  if (segs.empty()) return nullptr;
  Object* at = find_among(roots_, segs[0]);
  for (size_t i = 1; at && i < segs.size(); ++i) at = find_among(at->children(), segs[i]);
  return at;
}

// The other roots keep their order. The result is null when o is not a root here, and dropping it
// frees the object.
std::unique_ptr<Object> Scene::take_root(Object& o) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it)
    if (it->get() == &o) {
      auto out = std::move(*it);
      roots_.erase(it);
      return out;
    }
  return nullptr;
}

void Scene::adopt_root(std::unique_ptr<Object> o) {
  if (&o->scene() != this) o->set_scene_recursive(*this);
  o->parent_ = nullptr;
  roots_.push_back(std::move(o));
}

std::vector<PathSegment> split_path(std::string_view path) {
  std::vector<PathSegment> out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view part = path.substr(start, slash - start);
    // Empty parts are skipped, so "/A//B/" gives just A and B.
    if (!part.empty()) {
      PathSegment seg{std::string(part), 0};
      size_t hash = part.rfind('#');
      if (hash != std::string_view::npos && hash + 1 < part.size()) {
        size_t k = 0;
        auto digits = part.substr(hash + 1);
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
        // The '#' counts as an index only with digits up to the end: "B#1" gives {"B", 1}, while
        // "B#" and "B#1x" stay whole names.
        if (ec == std::errc() && ptr == digits.data() + digits.size()) seg = {std::string(part.substr(0, hash)), k};
      }
      out.push_back(std::move(seg));
    }
    start = slash + 1;
  }
  return out;
}

Object* find_among(const std::vector<std::unique_ptr<Object>>& level, const PathSegment& seg) {
  // Objects waiting to be destroyed are not counted: with three named B and the first one pending,
  // "B#1" gives the third.
  size_t seen = 0;
  for (auto& o : level)
    if (o->name() == seg.name && !o->destroy_pending()) {
      if (seen == seg.nth) return o.get();
      ++seen;
    }
  return nullptr;
}

}  // namespace hs
