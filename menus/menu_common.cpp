/*
 * Helpers for the menu screens that tolerate gaps: an unset reference, a missing sound object or
 * an index outside the list is skipped without an error.
 */
#include "menus/menu_common.h"

#include "platform/audio/sound_emitter.h"
#include "platform/core/engine.h"

namespace hs {

void play_click(Engine& engine) {
  if (Object* o = engine.find("ButtonClickSound"))
    if (auto* sound = o->get<SoundEmitter>()) sound->play();
}

void set_shown(const Ref<Object>& o, bool shown) {
  if (Object* x = o.get()) x->set_shown(shown);
}

void set_all_shown(const std::vector<Ref<Object>>& list, bool shown) {
  for (const auto& o : list) set_shown(o, shown);
}

void set_entry_shown(const std::vector<Ref<Object>>& list, int i, bool shown) {
  if (i >= 0 && static_cast<size_t>(i) < list.size()) set_shown(list[static_cast<size_t>(i)], shown);
}

bool is_shown(const Ref<Object>& o) {
  const Object* x = o.get();
  // Reads the object's own flag through `shown_self`; an unset reference counts as hidden.
  return x && x->shown_self();
}

}  // namespace hs
