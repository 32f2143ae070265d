// SavingNotice: tells the player, in plain words, that progress is not
// being saved this session (the save folder is read-only, the disk is
// full, the save comes from a newer version, or another copy of the game
// holds it). It shows `card` with the reason in `message` the first time
// its scene starts in a launch while the progress store works in memory
// only; Close hides it again. Later visits to the scene leave it hidden:
// the player has been told.
#pragma once

#include <string>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/store/progress_store.h"
#include "platform/ui/text_label.h"

namespace hs {

class SavingNotice : public Component {
 public:
  Ref<Object> card;
  Ref<TextLabel> message;

  void on_start() override;
  void Close();

  // The words shown for a reason; empty for kNo.
  static std::string words_for(NotSaving reason);

  static void describe(ClassBuilder<SavingNotice>& c) {
    c.field("card", &SavingNotice::card);
    c.field("message", &SavingNotice::message);
    c.operation("Close", &SavingNotice::Close);
  }
};

}  // namespace hs
