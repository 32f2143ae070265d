// Registers the FPS kit's component classes with the class registry.
#pragma once

namespace hs {

class ClassRegistry;

void register_fps_classes(ClassRegistry& registry);

}  // namespace hs
