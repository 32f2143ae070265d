// Component: a piece of behaviour attached to a scene object.
//
// The engine calls the lifecycle hooks below; a class overrides only those
// it needs, and only overridden frame and physics hooks are visited each
// frame. Order: `on_create` once when the object is first shown in a scene
// (every creation of a loading scene runs before any start), then
// `on_switched_on`; `on_start` before the component's first frame; then
// `on_physics_step` per physics step, `on_frame` and `on_after_frame` per
// frame; `on_switched_off` when it or its object is switched off, and
// `on_destroy` last. Delayed calls and timed sequences belong to a
// component and end with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include <glm/glm.hpp>

#include "platform/core/handle.h"
#include "platform/core/sequence.h"
#include "platform/core/value.h"

namespace hs {

class Engine;
class Object;
class Transform;
struct ClassInfo;

// A contact between two physics bodies, as the physics service reports it.
struct Contact {
  Component* other_collider = nullptr;
  Object* other_object = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // from the other body towards this one
  float impulse = 0.0f;
};

class Component {
 public:
  Component();
  // A copy is a new component with the same field values: it has its own
  // handle and starts its life afresh when added to an object.
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  Object& object() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;
  const ClassInfo& class_info() const { return *info_; }
  const std::string& class_name() const;
  // This component as a T, or null: dynamic_cast's answer, remembered per
  // class asked about. Scene-wide look-ups ask it of every component in the
  // scene several times a frame, and each cast walks the class hierarchy;
  // the answer depends only on the component's own class.
  template <class T>
  T* as() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // Enabled, created, and its object shown in the hierarchy of a live scene.
  bool active() const;
  bool created() const { return created_; }
  bool started() const { return started_; }
  bool destroy_pending() const { return destroy_pending_; }

  HandleTable::Id handle_id() const { return id_; }
  Ref<Component> ref() { return Ref<Component>(this); }

  // Delayed calls by operation name, on game time unless real_time. A name
  // this class has no operation for is reported once when scheduled.
  void call_later(std::string_view operation, double delay, bool real_time = false);
  void call_repeating(std::string_view operation, double delay, double interval, bool real_time = false);
  // The same, handing the operation an argument (an object argument reads
  // empty if its target is gone by then).
  void call_later_with(std::string_view operation, Value arg, double delay, bool real_time = false);
  void call_repeating_with(std::string_view operation, Value arg, double delay, double interval,
                           bool real_time = false);
  void cancel_call(std::string_view operation);
  void cancel_calls();
  bool is_call_pending(std::string_view operation) const;
  // Runs a named operation of this component now; false when it has none.
  bool call(std::string_view operation, const Value& arg = {});

  // Timed sequences: start runs the body up to its first wait.
  void start_sequence(Sequence sequence);
  void stop_sequences();

  // Lifecycle hooks.
  virtual void on_create() {}
  virtual void on_start() {}
  virtual void on_frame() {}
  virtual void on_physics_step() {}
  virtual void on_after_frame() {}
  virtual void on_switched_on() {}
  virtual void on_switched_off() {}
  virtual void on_destroy() {}
  virtual void on_trigger_enter(Component& /*other_collider*/) {}
  virtual void on_trigger_exit(Component& /*other_collider*/) {}
  virtual void on_contact_enter(const Contact& /*contact*/) {}
  virtual void on_contact_exit(const Contact& /*contact*/) {}

 private:
  friend class Object;
  friend class Engine;
  friend class SceneFileLoader;

  HandleTable::Id id_{};
  Object* object_ = nullptr;
  const ClassInfo* info_ = nullptr;
  uint32_t hook_mask_ = 0;
  uint32_t listed_mask_ = 0;  // hook lists this component sits in
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool switched_on_ = false;  // on_switched_on ran without a matching off
  bool start_pending_ = false;
  bool destroy_pending_ = false;
  // as<T>'s answers so far, one bit per class asked about (see cast_slot).
  mutable uint64_t is_a_ = 0;
  mutable uint64_t is_not_a_ = 0;
};

namespace detail {
// A small number for each class that components are cast to, in the order
// first asked; as<T> remembers answers for the first 64.
int next_cast_slot();
template <class T>
int cast_slot() {
  static const int slot = next_cast_slot();
  return slot;
}
}  // namespace detail

template <class T>
T* Component::as() const {
  using Plain = std::remove_cv_t<T>;
  Component* self = const_cast<Component*>(this);
  // A cast to a class beside Component (an interface) takes the cast itself.
  if constexpr (!std::is_base_of_v<Component, Plain>) {
    return dynamic_cast<T*>(self);
  } else {
    const int slot = detail::cast_slot<Plain>();
    const uint64_t bit = slot < 64 ? uint64_t(1) << slot : 0;
    if (is_a_ & bit) return static_cast<Plain*>(self);
    if (is_not_a_ & bit) return nullptr;
    Plain* t = dynamic_cast<Plain*>(self);
    (t ? is_a_ : is_not_a_) |= bit;
    return t;
  }
}

// Which hooks a class overrides, found at compile time.
enum HookBits : uint32_t {
  kHookFrame = 1u << 0,
  kHookPhysicsStep = 1u << 1,
  kHookAfterFrame = 1u << 2,
};

template <class T>
constexpr uint32_t hook_mask_of() {
  uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::on_frame), void (Component::*)()>) m |= kHookFrame;
  if constexpr (!std::is_same_v<decltype(&T::on_physics_step), void (Component::*)()>) m |= kHookPhysicsStep;
  if constexpr (!std::is_same_v<decltype(&T::on_after_frame), void (Component::*)()>) m |= kHookAfterFrame;
  return m;
}

}  // namespace hs
