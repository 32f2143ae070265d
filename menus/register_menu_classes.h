// Registers the menu classes (and the ads kit's, which the menu scenes and
// the start screen use) with the class registry.
#pragma once

namespace hs {

class ClassRegistry;

void register_menu_classes(ClassRegistry& registry);

}  // namespace hs
