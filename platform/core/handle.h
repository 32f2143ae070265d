// Handles: weak references to scene objects and components.
//
// Every object and component owns a slot in one process-wide table; a
// `Ref<T>` is the slot index plus the generation the slot had when the target
// was made. Destroying the target bumps the generation, so every handle to it
// reads as empty from then on instead of dangling. Fields that outlive a
// frame (scene fields, statics that cross scenes, lists of spawned things)
// hold handles, never raw pointers.
//
// The table is the one piece of engine state that stays process-wide: a
// handle is a bare id that statics, Values and fields resolve with no engine
// at hand, and a component gets its id when constructed, before it belongs
// to any object or engine. Two engines still share nothing through it: each
// target owns its slot alone, so a handle only ever resolves to the target
// it was made for, whichever engine that lives in. Used from the main thread.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace hs {

class Object;
class Component;

// The slot table behind every handle. Targets register at construction and
// release at destruction; lookups are an index and a compare.
class HandleTable {
 public:
  struct Id {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live target
    friend bool operator==(Id, Id) = default;
  };

  static HandleTable& instance();

  Id acquire(void* target);
  void release(Id id);
  // Targets registered now (objects and components alike).
  size_t live() const { return slots_.size() - free_.size(); }
  void* resolve(Id id) const {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.target : nullptr;
  }

 private:
  struct Slot {
    void* target = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

// Object for Object, else Component: decided by name alone, so a Ref may
// name a class that is not yet complete.
template <class T>
using RefBase = std::conditional_t<std::is_same_v<std::remove_cv_t<T>, Object>, Object, Component>;

// A handle to an Object or to a Component (or a class derived from one).
template <class T>
class Ref {
  using Base = RefBase<T>;

 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : id_(target ? target->handle_id() : HandleTable::Id{}) {}
  // Checked in this order so that an object handle and a component handle
  // never ask whether one class derives from the other (both may be incomplete).
  template <class U>
    requires(std::is_same_v<RefBase<U>, Base> && !std::is_same_v<T, U> && std::is_base_of_v<T, U>)
  Ref(const Ref<U>& other) : id_(other.id()) {}

  T* get() const {
    void* p = HandleTable::instance().resolve(id_);
    return p ? static_cast<T*>(static_cast<Base*>(p)) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  // Liveness needs no complete type, so statics may test handles to classes
  // defined elsewhere.
  explicit operator bool() const { return HandleTable::instance().resolve(id_) != nullptr; }
  bool empty() const { return !static_cast<bool>(*this); }
  void reset() { id_ = {}; }

  HandleTable::Id id() const { return id_; }
  static Ref from_id(HandleTable::Id id) {
    Ref r;
    r.id_ = id;
    return r;
  }
  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }

 private:
  HandleTable::Id id_{};
};

}  // namespace hs
