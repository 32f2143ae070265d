/*
 * Mirrors a panel's on and off events onto other objects through show, which skips references that
 * resolve to nothing, so one missing target does not keep the rest from switching.
 */
#include "state/visibility_switches.h"

namespace hs {

namespace {
void show(const Ref<Object>& o, bool shown) {
  if (Object* x = o.get()) x->set_shown(shown);
}
}  // namespace

void onDisable::on_switched_on() { show(native, true); }
void onDisable::on_switched_off() { show(native, false); }

void LiveScene_MQ::on_switched_on() {
  for (auto& o : live) show(o, true);
  show(Camera1, false);
}

void LiveScene_MQ::on_switched_off() {
  for (auto& o : live) show(o, false);
  show(Camera1, true);
}

}  // namespace hs
