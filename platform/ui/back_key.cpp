/*
 * Each key polls input in on_frame and, on a press, compares itself with the engine's other keys,
 * so a winner emerges without a coordinator. Ties rest on the stamp that on_switched_on takes from
 * a shared counter. The winner runs its bindings through back(), which skips the contest when
 * called directly.
 */
#include "platform/ui/back_key.h"

#include <typeinfo>

#include "platform/core/engine.h"
#include "platform/input/input_state.h"

namespace hs {

namespace {

// Orders switch-ons. Only the order between back keys matters, so one
// count serves every engine in the process; it never resets.
uint64_t next_switch_on() {
  static uint64_t count = 0;
  return ++count;
}

}  // namespace

void BackKey::describe(ClassBuilder<BackKey>& c) {
  c.field("priority", &BackKey::priority_);
  c.field("on_back", &BackKey::on_back_);
  c.operation("back", &BackKey::back);
}

void BackKey::add_binding(Object& target, std::string component, std::string operation, Value argument) {
  on_back_.push_back({Ref<Object>(&target), std::move(component), std::move(operation), std::move(argument)});
}

void BackKey::back() { run_bindings(on_back_, object()); }

void BackKey::on_switched_on() { switched_on_at_ = next_switch_on(); }

bool BackKey::takes_the_press() const {
  for (BackKey* other : engine().find_all<BackKey>()) {
    // The exact class must match, which keeps a ConfirmKey, itself a BackKey, out of this contest.
    if (other == this || !other->active() || typeid(*other) != typeid(*this)) continue;
    // With equal priorities and stamps 3 and 5, the key stamped 3 yields.
    if (other->priority_ > priority_ || (other->priority_ == priority_ && other->switched_on_at_ > switched_on_at_))
      return false;
  }
  return true;
}

void BackKey::on_frame() {
  const InputState* input = engine().service<InputState>();
  if (!input) return;
  bool pressed = false;
  for (std::string_view k : keys()) pressed = pressed || input->key_pressed(k);
  if (pressed && takes_the_press()) back();
}

}  // namespace hs
