/*
 * Works out which game modes the player may enter and sets the menu entries to match. Both
 * components read keys::kUnlocked from the progress store and pass it to mode_entry_open, so the
 * thresholds sit in one place. ModeSelection_MQ only opens entries, once at start, while ModeGate
 * sets the open or locked state each time it is switched on.
 */
#include "menus/mode_selection.h"

#include "platform/core/engine.h"
#include "platform/store/progress_store.h"
#include "platform/ui/push_button.h"
#include "state/progress.h"
#include "state/progress_keys.h"

namespace hs {

// With 7 unlocked, mode 1 is open and mode 2 still closed; a mode outside 0 to 2 counts as closed.
bool mode_entry_open(int mode, int32_t forest_unlocked) {
  switch (mode) {
    case 0: return true;
    case 1: return forest_unlocked >= 6;
    case 2: return forest_unlocked >= 10;
    default: return false;
  }
}

void ModeSelection_MQ::on_create() { inst.set(this); }

// Children are taken by position, so an entry's child order in the scene must stay fixed.
void ModeSelection_MQ::open_entry(size_t i) {
  if (i >= levelsContent.size()) return;
  Object* entry = levelsContent[i].get();
  if (!entry) return;
  if (Object* lock = entry->child(0)) lock->set_shown(false);
  if (auto* b = entry->get_in_children<PushButton>(true)) b->set_interactable(true);
  if (Object* mark = entry->child(2)) mark->set_shown(false);
}

void ModeSelection_MQ::on_start() {
  ProgressStore& store = progress_store(engine());
  const int32_t unlocked = store.read_int(keys::kUnlocked);
  if (mode_entry_open(1, unlocked)) open_entry(1);
  if (mode_entry_open(2, unlocked)) open_entry(2);
  engine().time().reset();
  levelOpen = clamp_mode_open(store);
}

}  // namespace hs

namespace hs {

void ModeGate::on_switched_on() {
  const bool open = mode_entry_open(mode, progress_store(engine()).read_int(keys::kUnlocked));
  if (auto* b = object().get<PushButton>()) b->set_interactable(open);
  for (const Ref<Object>& o : locked)
    if (Object* x = o.get()) x->set_shown(!open);
}

}  // namespace hs
