/*
 * Picks between a delayed and an immediate scene load from a static visit count, which outlives
 * the component itself.
 */
#include "state/start_screen.h"

#include "platform/core/engine.h"

namespace hs {

void StartScreen::on_start() {
  // Counted before the test, so the first visit sees 1 and waits, while the second sees 2 and
  // returns without scheduling load_next.
  if (++visits > 1) {
    engine().load_scene(return_scene);
    return;
  }
  call_later("load_next", image_seconds);
}

void StartScreen::load_next() { engine().load_scene(next_scene); }

}  // namespace hs
