/*
 * Gives each component its handle identity and passes its timed work to the engine's scheduler.
 * Neither constructor here sets object_ or info_, so transform(), engine(), class_name() and the
 * scheduling calls need a component that has already been attached. Operations run by name either
 * at once through call(), or later through call_repeating_with, where all the delayed variants end
 * up.
 */
#include "platform/core/component.h"

#include <atomic>

#include "platform/core/class_registry.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/scheduler.h"

namespace hs {

Component::Component() { id_ = HandleTable::instance().acquire(static_cast<Component*>(this)); }

// Takes only the enabled flag from the source. The copy acquires its own id, since with a shared
// one both destructors would release the same handle.
Component::Component(const Component& other) : enabled_(other.enabled_) {
  id_ = HandleTable::instance().acquire(static_cast<Component*>(this));
}

Component::~Component() { HandleTable::instance().release(id_); }

namespace detail {
int next_cast_slot() {
  // Atomic, so concurrent callers still get different slots.
  static std::atomic<int> next{0};
  return next++;
}
}  // namespace detail

Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return object_->engine(); }
const std::string& Component::class_name() const { return info_->name; }

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The flag is already stored, so the engine sees the new state; without an object there is no
  // engine to tell.
  if (object_) engine().on_enabled_changed(*this);
}

// Reads switched_on_ rather than enabled_, so an enabled component can still be inactive.
bool Component::active() const { return switched_on_ && !destroy_pending_; }

void Component::call_later(std::string_view operation, double delay, bool real_time) {
  call_later_with(operation, Value(), delay, real_time);
}

void Component::call_repeating(std::string_view operation, double delay, double interval, bool real_time) {
  call_repeating_with(operation, Value(), delay, interval, real_time);
}

void Component::call_later_with(std::string_view operation, Value arg, double delay, bool real_time) {
  // The negative interval marks a call that does not repeat.
  call_repeating_with(operation, std::move(arg), delay, -1.0, real_time);
}

void Component::call_repeating_with(std::string_view operation, Value arg, double delay, double interval,
                                    bool real_time) {
  // Still scheduled, so is_call_pending answers as asked; running it is a no-op.
  if (!info_->operation(operation)) engine().report_missing_operation(*this, operation);
  engine().scheduler().call_later(*this, operation, std::move(arg), delay, interval, real_time);
}

void Component::cancel_call(std::string_view operation) {
  // An empty name is what cancel_calls passes to drop everything, so it must not get through here.
  if (!operation.empty()) engine().scheduler().cancel(*this, operation);
}

void Component::cancel_calls() { engine().scheduler().cancel(*this, {}); }

bool Component::is_call_pending(std::string_view operation) const {
  return engine().scheduler().pending(*this, operation);
}

bool Component::call(std::string_view operation, const Value& arg) {
  // Unlike the delayed calls, this tolerates a component without class info and answers false.
  const OperationInfo* op = info_ ? info_->operation(operation) : nullptr;
  if (!op) return false;
  op->invoke(*this, arg);
  return true;
}

void Component::start_sequence(Sequence sequence) { engine().scheduler().start(*this, std::move(sequence)); }

void Component::stop_sequences() { engine().scheduler().stop_sequences(*this); }

}  // namespace hs
