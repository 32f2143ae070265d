// SingleInstance<T>: the design's "the one X" statics (the gun, the timer,
// the level manager, ...), one line per class.
//
//   struct Gun { static inline SingleInstance<hs::Gun> instance; };  // in game_state.h
//   void Gun::on_create() { statics::Gun::instance.set(this); }      // the component
//   if (hs::Gun* gun = statics::Gun::instance.get()) ...             // any reader
//
// It holds a handle, so it reads as empty once its component is destroyed
// (a scene unload included) and the next scene's component takes over; it
// is set back to empty with the other statics by reset_game_state.
#pragma once

#include <vector>

#include "platform/core/handle.h"

namespace hs {

class SingleInstanceSlot {
 public:
  SingleInstanceSlot() { all().push_back(this); }
  SingleInstanceSlot(const SingleInstanceSlot&) = delete;
  SingleInstanceSlot& operator=(const SingleInstanceSlot&) = delete;

  explicit operator bool() const { return HandleTable::instance().resolve(id_) != nullptr; }
  void reset() { id_ = {}; }
  // Every slot of the process back to empty.
  static void reset_all() {
    for (SingleInstanceSlot* s : all()) s->reset();
  }

 protected:
  HandleTable::Id id_{};

 private:
  static std::vector<SingleInstanceSlot*>& all() {
    static std::vector<SingleInstanceSlot*> slots;
    return slots;
  }
};

template <class T>
class SingleInstance : public SingleInstanceSlot {
 public:
  void set(T* component) { id_ = Ref<T>(component).id(); }
  T* get() const { return ref().get(); }
  T* operator->() const { return get(); }
  Ref<T> ref() const { return Ref<T>::from_id(id_); }
};

}  // namespace hs
