// What the menu screens share: the menu click sound and showing or hiding
// a scene reference that may be unset.
#pragma once

#include <vector>

#include "platform/core/handle.h"

namespace hs {

class Engine;
class Object;

// Plays the audio source of the scene object "ButtonClickSound" from the
// start (the click every menu button makes).
void play_click(Engine& engine);

void set_shown(const Ref<Object>& o, bool shown);
void set_all_shown(const std::vector<Ref<Object>>& list, bool shown);
// Shows entry i of a list (nothing when the index is outside it).
void set_entry_shown(const std::vector<Ref<Object>>& list, int i, bool shown);
bool is_shown(const Ref<Object>& o);

}  // namespace hs
