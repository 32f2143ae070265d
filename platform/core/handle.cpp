/*
 * Hands out table slots, reusing the last freed first; release advances a slot's generation, which
 * stops older ids from resolving.
 */
#include "platform/core/handle.h"

namespace hs {

HandleTable& HandleTable::instance() {
  static HandleTable table;
  return table;
}

HandleTable::Id HandleTable::acquire(void* target) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index].target = target;
  return {index, slots_[index].generation};
}

void HandleTable::release(Id id) {
  // A second release of the same id fails this test, so no slot enters the free list twice.
  if (id.index >= slots_.size() || slots_[id.index].generation != id.generation) return;
  Slot& s = slots_[id.index];
  s.target = nullptr;
  // Generation 0 never names a live target, so skip it on wrap-around.
  if (++s.generation == 0) s.generation = 1;
  free_.push_back(id.index);
}

}  // namespace hs
