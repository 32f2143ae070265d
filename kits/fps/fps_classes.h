// Registers the FPS kit's component classes with the class registry.
#pragma once

namespace hs {

void register_fps_classes();

}  // namespace hs
