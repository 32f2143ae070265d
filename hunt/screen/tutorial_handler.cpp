/*
 * Shows the first hunt's hints in timed steps and records when they are done. on_start puts up
 * hint 0, and Tutorialss takes over from there without checking "Tutorial" itself, so that check
 * is left to its caller.
 */
#include "hunt/screen/tutorial_handler.h"

#include "platform/core/engine.h"
#include "state/progress.h"

namespace hs {

void TutorialHandler::describe(ClassBuilder<TutorialHandler>& c) {
  c.order(-10);  // before the hunt screen's first frame can reach it
  c.field("TutorialObjects", &TutorialHandler::TutorialObjects);
  c.operation("Tutorialss", &TutorialHandler::Tutorialss);
}

void TutorialHandler::on_create() { instsnce.set(this); }

void TutorialHandler::on_start() {
  if (progress_store(engine()).read_int("Tutorial") == 0) show_hint(0, true);
}

// An index past the list or an empty entry is skipped, so a shorter list still runs through.
void TutorialHandler::show_hint(int k, bool shown) {
  if (k >= 0 && size_t(k) < TutorialObjects.size())
    if (Object* hint = TutorialObjects[size_t(k)].get()) hint->set_shown(shown);
}

// Counted from its start: hints 1 and 2 at 5 s, hint 3 at 10 s, hint 4 at 15 s, done at 20 s.
Sequence TutorialHandler::Tutorialss() {
  co_await real_seconds(kHintSeconds);
  show_hint(0, false);
  show_hint(1, true);
  show_hint(2, true);
  co_await real_seconds(kHintSeconds);
  show_hint(1, false);
  show_hint(2, false);
  show_hint(3, true);
  co_await real_seconds(kHintSeconds);
  show_hint(3, false);
  show_hint(4, true);
  co_await real_seconds(kHintSeconds);
  show_hint(4, false);
  progress_store(engine()).write_int("Tutorial", 1);
}

}  // namespace hs
