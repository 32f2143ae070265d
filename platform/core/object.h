// Scene objects: the nodes of a scene.
//
// An object has a name, a tag, a layer (0..31), a shown flag of its own,
// a transform, components and children. It is shown in the hierarchy when it
// and every parent are shown and its scene is live; only then do its
// components run. Objects own their children and components; everything
// else holds handles to them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"
#include "platform/core/value.h"

namespace hs {

class Engine;
class Scene;

class Object {
 public:
  Object(Scene& scene, std::string name);
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  const std::string& name() const { return name_; }
  void set_name(std::string n);
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t);
  int layer() const { return layer_; }
  void set_layer(int layer);  // 0..31

  bool shown_self() const { return shown_self_; }
  bool shown() const { return shown_in_hierarchy_; }
  void set_shown(bool shown);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  Object* parent() const { return parent_; }
  // Moves this object under parent (nullptr: a root of its scene), keeping
  // its world placement unless keep_world is false.
  void set_parent(Object* parent, bool keep_world = true);
  size_t child_count() const { return children_.size(); }
  Object* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  Object* child(std::string_view name) const;
  // "A/B/C" below this object; "Name#k" picks the k-th child of that name.
  Object* find_path(std::string_view path) const;
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
  // Slash-separated names from the scene root down to this object.
  std::string path() const;
  bool is_below(const Object& ancestor) const;

  Scene& scene() const { return *scene_; }
  Engine& engine() const;
  HandleTable::Id handle_id() const { return id_; }
  Ref<Object> ref() { return Ref<Object>(this); }
  bool destroy_pending() const { return destroy_pending_; }

  // Components.
  template <class T, class... Args>
  T& add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c), class_info<T>());
    return ref;
  }
  Component& add(const ClassInfo& info);
  Component& add_copy(const Component& source);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (auto* t = c->template as<T>(); t && !c->destroy_pending_) return t;
    return nullptr;
  }
  Component* get(std::string_view class_name) const;
  template <class T>
  std::vector<T*> get_all() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = c->template as<T>(); t && !c->destroy_pending_) out.push_back(t);
    return out;
  }
  // This object first, then its children depth-first; hidden ones only when asked.
  template <class T>
  T* get_in_children(bool include_hidden = false) const {
    if (!include_hidden && !shown_in_hierarchy_ && scene_live()) return nullptr;
    if (T* t = get<T>()) return t;
    for (auto& ch : children_)
      if (T* t = ch->get_in_children<T>(include_hidden)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> get_all_in_children(bool include_hidden = false) const {
    std::vector<T*> out;
    collect_in_children<T>(out, include_hidden);
    return out;
  }
  // This object first, then each parent up to the root.
  template <class T>
  T* get_in_parents() const {
    for (const Object* o = this; o; o = o->parent_)
      if (T* t = o->get<T>()) return t;
    return nullptr;
  }

  // Runs the named operation on every component of this object that has it.
  // Returns whether any did. Nobody answering is fine, but a name that no
  // registered class has at all is reported once.
  bool send_message(std::string_view operation, const Value& arg = {});
  // The same on this object, then on each parent up to the root.
  bool send_message_upwards(std::string_view operation, const Value& arg = {});

 private:
  friend class Engine;
  friend class Scene;
  friend class SceneFileLoader;

  template <class T>
  void collect_in_children(std::vector<T*>& out, bool include_hidden) const {
    if (!include_hidden && !shown_in_hierarchy_ && scene_live()) return;
    for (auto& c : components_)
      if (auto* t = c->template as<T>(); t && !c->destroy_pending_) out.push_back(t);
    for (auto& ch : children_) ch->collect_in_children<T>(out, include_hidden);
  }
  void attach(std::unique_ptr<Component> c, const ClassInfo& info);
  bool scene_live() const;
  void set_scene_recursive(Scene& scene);

  HandleTable::Id id_{};
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool shown_self_ = true;
  bool shown_in_hierarchy_ = false;
  bool destroy_pending_ = false;
  Scene* scene_;
  Object* parent_ = nullptr;
  Transform transform_;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
std::string FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>>::read(const FieldValue& j, Ref<T>& out,
                                                                                     FieldReader& r) {
  r.defer_reference(j, [&out](Object* o) {
    if (!o) {
      out.reset();
      return std::string();
    }
    T* t = o->get<T>();
    if (!t) return missing_component_error(*o, class_info<T>().name);
    out = Ref<T>(t);
    return std::string();
  });
  return {};
}

}  // namespace hs
