// The touch-input kit's component classes, made known to scene files.
#pragma once

namespace hs {

void register_touch_input_classes();

}  // namespace hs
