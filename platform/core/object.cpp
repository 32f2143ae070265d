/*
 * Keeps the object tree, each object's components and the engine's name and tag index in step. An
 * object is owned from one place at a time, its parent's child list or its scene's roots, and
 * set_parent moves that ownership across. Components made from a class, by type or as a copy all
 * pass through attach, which ties them to the object before the engine is told. Messages find
 * operations by name in the class info, and the loops allow for operations that change the tree.
 */
#include "platform/core/object.h"

#include <cassert>

#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace hs {

Object::Object(Scene& scene, std::string name) : name_(std::move(name)), scene_(&scene), transform_(*this) {
  id_ = HandleTable::instance().acquire(static_cast<Object*>(this));
  engine().index_.add(*this, name_, tag_);
}

Object::~Object() {
  // Components first, so their destructors may still read the object.
  components_.clear();
  children_.clear();
  // The index entry and handle go last, so this object's handle still resolves while its
  // components and children are destroyed.
  engine().index_.remove(*this, name_, tag_);
  HandleTable::instance().release(id_);
}

void Object::set_name(std::string n) {
  // Runs before name_ changes, because the index is given both the old and the new name.
  engine().index_.rename(*this, name_, n);
  name_ = std::move(n);
}

void Object::set_tag(std::string t) {
  engine().index_.retag(*this, tag_, t);
  tag_ = std::move(t);
}

Engine& Object::engine() const { return scene_->engine(); }
bool Object::scene_live() const { return scene_->live(); }

void Object::set_layer(int layer) {
  assert(layer >= 0 && layer < 32);
  // With asserts compiled out, a layer outside the range is clamped: 40 becomes 31.
  layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
}

void Object::set_shown(bool shown) {
  if (shown_self_ == shown) return;
  shown_self_ = shown;
  engine().on_shown_changed(*this);
}

void Object::set_scene_recursive(Scene& scene) {
  scene_ = &scene;
  for (auto& c : children_) c->set_scene_recursive(scene);
}

void Object::set_parent(Object* parent, bool keep_world) {
  if (parent == parent_) return;
  if (parent && (parent == this || parent->is_below(*this))) return;  // would make a cycle
  // World placement depends on the parents, so it is read before the tree changes.
  const glm::vec3 pos = transform_.position();
  const glm::quat rot = transform_.rotation();
  const glm::vec3 scale = transform_.lossy_scale();

  std::unique_ptr<Object> self;
  if (parent_) {
    auto& siblings = parent_->children_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it)
      if (it->get() == this) {
        // Takes ownership before the erase, which would otherwise destroy this object in the
        // middle of its own method.
        self = std::move(*it);
        siblings.erase(it);
        break;
      }
  } else {
    self = scene_->take_root(*this);
  }
  assert(self);
  parent_ = parent;
  if (parent) {
    // The whole subtree changes scene, since each object holds its own scene pointer.
    if (&parent->scene() != scene_) set_scene_recursive(parent->scene());
    parent->children_.push_back(std::move(self));
  } else {
    scene_->adopt_root(std::move(self));
  }
  if (keep_world) {
    transform_.set_position(pos);
    transform_.set_rotation(rot);
    // Local scale is world scale over the parent's: 6 under a parent of 2 becomes 3. A root
    // divides by 1, and the small floor avoids dividing by zero.
    const glm::vec3 ps = parent ? parent->transform().lossy_scale() : glm::vec3(1.0f);
    transform_.set_local_scale(scale / glm::max(ps, glm::vec3(1e-6f)));
  }
  engine().on_shown_changed(*this);
}

Object* Object::child(std::string_view name) const {
  for (auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

Object* Object::find_path(std::string_view path) const {
  const Object* at = this;
  // Each segment is looked up only among the direct children of the object found so far, and the
  // first miss ends the search.
  for (const PathSegment& seg : split_path(path)) {
    at = find_among(at->children_, seg);
    if (!at) return nullptr;
  }
  return const_cast<Object*>(at);
}

std::string Object::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool Object::is_below(const Object& ancestor) const {
  for (const Object* o = parent_; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

void Object::attach(std::unique_ptr<Component> c, const ClassInfo& info) {
  // These fields are set before on_component_added, so the engine receives a component that knows
  // its object, class and hooks.
  c->object_ = this;
  c->info_ = &info;
  c->hook_mask_ = info.hook_mask;
  Component& ref = *c;
  components_.push_back(std::move(c));
  engine().on_component_added(ref);
}

Component& Object::add(const ClassInfo& info) {
  assert(info.make && "class cannot be made from content");
  auto c = info.make();
  Component& ref = *c;
  attach(std::move(c), info);
  return ref;
}

Component& Object::add_copy(const Component& source) {
  // Uses the class recorded on the source, so the copy is made as that class even through a base
  // reference.
  const ClassInfo& info = source.class_info();
  assert(info.clone && "class cannot be copied");
  auto c = info.clone(source);
  Component& ref = *c;
  attach(std::move(c), info);
  return ref;
}

Component* Object::get(std::string_view class_name) const {
  // Compares the component's own class name only, so a base class name does not find a derived
  // component.
  for (auto& c : components_)
    if (c->info_->name == class_name && !c->destroy_pending_) return c.get();
  return nullptr;
}

bool Object::send_message(std::string_view operation, const Value& arg) {
  if (!shown_in_hierarchy_) return false;
  bool any = false;
  // Operations may add components: walk by index over a fixed count.
  const size_t n = components_.size();
  // The second bound covers an operation that shortens the list.
  for (size_t i = 0; i < n && i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroy_pending_) continue;
    if (const OperationInfo* op = c->info_->operation(operation)) {
      // The operation may destroy this object. The handle lives on the stack, so it can be tested
      // afterwards without touching any member.
      Ref<Object> alive(this);
      op->invoke(*c, arg);
      any = true;
      if (!alive) return any;
    }
  }
  if (!any && !engine().classes().has_operation(operation))
    engine().report_once("message " + std::string(operation),
                         "object '" + path() + "': the message '" + std::string(operation) +
                             "' names no operation of any registered class");
  return any;
}

bool Object::send_message_upwards(std::string_view operation, const Value& arg) {
  bool any = false;
  Ref<Object> at(this);
  while (at) {
    // The parent is taken before the call, which may destroy or move the object. The walk then
    // continues from the old parent, or ends if that is gone too.
    Ref<Object> up(at->parent_);
    any |= at->send_message(operation, arg);
    at = up;
  }
  return any;
}

}  // namespace hs
