/*
 * Looks up the Progress service on each call; that service owns the returned store, so the
 * reference must not outlive it.
 */
#include "state/progress.h"

#include <cassert>

namespace hs {

ProgressStore& progress_store(Engine& engine) {
  Progress* p = engine.service<Progress>();
  assert(p && "no Progress service on this engine");
  return p->store();
}

}  // namespace hs
