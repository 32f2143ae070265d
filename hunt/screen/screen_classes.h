// Registers the hunt screen's component classes: the screen controller,
// the timer, the tutorial, the small widgets and the rewarded-video buttons.
#pragma once

namespace hs {

class ClassRegistry;

void register_screen_classes(ClassRegistry& registry);

}  // namespace hs
