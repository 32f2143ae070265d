// Transient<T>: run-time state that a copy does not take.
//
// A component's authored fields copy by the compiler's own copy
// constructor, so a field added to `describe` can never be forgotten in a
// template copy. What must not follow a copy (a place in a service, live
// particles, playback) sits in a Transient: the copy starts from a fresh T.
//
//   struct Walk { int slot = -1; bool stopped = false; };
//   Transient<Walk> walk_;   // walk_->slot
#pragma once

namespace hs {

template <class T>
class Transient {
 public:
  Transient() = default;
  Transient(const Transient&) {}
  Transient& operator=(const Transient&) { return *this; }

  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }
  T& operator*() { return value_; }
  const T& operator*() const { return value_; }

 private:
  T value_{};
};

}  // namespace hs
