// ConfirmKey: a back key's twin for the keys that confirm (Enter, the
// keypad's Enter, Space): a panel binds its main button to it (OK, RESUME,
// NEXT), so a player at a keyboard goes on without the mouse. The same
// rule picks which one a press reaches: the highest priority, and among
// equals the one switched on last.
//
// Authored fields: priority, on_confirm (a list of operation bindings).
// Operation: confirm (as the key would).
#pragma once

#include "platform/ui/back_key.h"

namespace hs {

class ConfirmKey : public BackKey {
 public:
  // SDL's names of the keys that confirm.
  static constexpr std::string_view kConfirmKeys[] = {"Return", "Keypad Enter", "Space"};

  static void describe(ClassBuilder<ConfirmKey>& c);
  void confirm() { back(); }

 protected:
  std::span<const std::string_view> keys() const override { return kConfirmKeys; }
};

}  // namespace hs
