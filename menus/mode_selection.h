// ModeSelection_MQ: the game-mode screen. Mode entry 1 opens once "Unlocked"
// holds 6 or more, entry 2 once it holds 10 or more (its children 0 and 2,
// the lock, are hidden and its button made interactable); entry 0 is as
// the scene has it. It then clamps "ModeOpen" into 1..3, reads it into
// `levelOpen` and flushes the store. It acts once each time it is created.
//
// ModeGate puts the same rule on any other way into a mode (the DESERT tab
// of the level lists opens with the DESERT HUNT card), so that no screen
// offers what the mode screen calls locked.
#pragma once

#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "state/game_state.h"

namespace hs {

// Whether mode entry `mode` is open for this forest "Unlocked" value.
bool mode_entry_open(int mode, int32_t forest_unlocked);

class ModeSelection_MQ : public Component, public statics::ModeSelection_MQ {
 public:
  int32_t levelOpen = 0;
  std::vector<Ref<Object>> levelsContent;

  void on_create() override;
  void on_start() override;

  static void describe(ClassBuilder<ModeSelection_MQ>& c) {
    c.field("levelsContent", &ModeSelection_MQ::levelsContent);
    c.field("levelOpen", &ModeSelection_MQ::levelOpen);
  }

 private:
  void open_entry(size_t i);
};

// Each time it is switched on: the button on this object is interactable
// only while mode `mode` is open, and `locked` (its lock marks) shows while
// it is not.
class ModeGate : public Component {
 public:
  int mode = 0;
  std::vector<Ref<Object>> locked;

  void on_switched_on() override;

  static void describe(ClassBuilder<ModeGate>& c) {
    c.field("mode", &ModeGate::mode);
    c.field("locked", &ModeGate::locked);
  }
};

}  // namespace hs
