#include "menus/mode_selection.h"

#include "platform/core/engine.h"
#include "platform/store/progress_store.h"
#include "platform/ui/push_button.h"
#include "state/progress.h"
#include "state/progress_keys.h"

namespace hs {

void ModeSelection_MQ::on_create() { inst.set(this); }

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
  if (unlocked >= 6) open_entry(1);
  if (unlocked >= 10) open_entry(2);
  engine().time().reset();
  levelOpen = clamp_mode_open(store);
}

}  // namespace hs
