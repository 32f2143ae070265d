// Registers the hunt set-up's component classes by name.
#pragma once

namespace hs {

class ClassRegistry;

void register_setup_classes(ClassRegistry& registry);

}  // namespace hs
