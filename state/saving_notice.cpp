/*
 * Asks the progress store at scene start whether it is saving, and shows or hides the card
 * accordingly. A process-wide flag, set at the first telling, silences later starts, even with
 * another reason; reset_game_state does not clear it.
 */
#include "state/saving_notice.h"

#include "state/progress.h"

namespace hs {

namespace {

// Once a launch: the notice is news the first time only.
bool told_this_launch = false;

}  // namespace

std::string SavingNotice::words_for(NotSaving reason) {
  // Every reason except kNo must set this before the return below, since a std::string cannot be
  // built from null.
  const char* why = nullptr;
  switch (reason) {
    case NotSaving::kNo:
      return {};
    case NotSaving::kReadOnly:
      why = "The folder of your saved game cannot be written to.";
      break;
    case NotSaving::kDiskFull:
      why = "The disk is full.";
      break;
    case NotSaving::kNewerVersion:
      why = "Your saved game comes from a newer version of huntscope.";
      break;
    case NotSaving::kInUse:
      why = "Another copy of huntscope is running and holds your saved game.";
      break;
    case NotSaving::kOther:
      why = "Your saved game cannot be opened.";
      break;
  }
  return std::string(why) + " You can play, but coins, rifles and levels won now are lost when the game closes.";
}

void SavingNotice::on_start() {
  const NotSaving reason = progress_store(engine()).not_saving();
  const bool tell = reason != NotSaving::kNo && !told_this_launch;
  if (tell) {
    told_this_launch = true;
    if (TextLabel* text = message.get()) text->set_text(words_for(reason));
  }
  // Runs with nothing to tell as well, so a card authored as shown gets hidden.
  if (Object* c = card.get()) c->set_shown(tell);
}

void SavingNotice::Close() {
  if (Object* c = card.get()) c->set_shown(false);
}

}  // namespace hs
