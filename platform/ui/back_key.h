// BackKey: runs its bound operations when the player presses the back key
// (Escape on a keyboard, a phone's back button), so that a screen says in
// its scene what "back" means there: a menu goes back or asks to exit, the
// hunt pauses.
//
// Only active back keys listen (their object shown, the component enabled),
// and one press reaches only one of them: the one with the highest
// priority, and among equals the one switched on last, which is the panel
// that opened over the others.
//
// Authored fields: priority (a whole number, default 0), on_back (a list of
// operation bindings, as a button's on_click). Operation: back (as the
// key would).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/operation_binding.h"

namespace hs {

class BackKey : public Component {
 public:
  // SDL's names of the keys that mean "back".
  static constexpr std::string_view kKeys[] = {"Escape", "AC Back"};

  static void describe(ClassBuilder<BackKey>& c);

  int priority() const { return priority_; }
  void set_priority(int p) { priority_ = p; }
  std::vector<OperationBinding>& on_back() { return on_back_; }
  void add_binding(Object& target, std::string component, std::string operation, Value argument = {});

  // Runs the bindings now.
  void back();

  void on_switched_on() override;
  void on_frame() override;

 protected:
  // The keys it answers. A press of them reaches one component of the same
  // class only (a confirm key never takes a back press, nor the reverse).
  virtual std::span<const std::string_view> keys() const { return kKeys; }

  int priority_ = 0;
  std::vector<OperationBinding> on_back_;

 private:
  // Whether this back key takes a press made this frame.
  bool takes_the_press() const;

  // When it was last switched on, in the order of switching on.
  uint64_t switched_on_at_ = 0;
};

}  // namespace hs
