// The touch-input kit's component classes, made known to scene files.
#pragma once

namespace hs {

class ClassRegistry;

void register_touch_input_classes(ClassRegistry& registry);

}  // namespace hs
