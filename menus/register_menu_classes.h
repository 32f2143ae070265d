// Registers the menu classes (and the ads kit's, which the menu scenes and
// the start screen use) with the class registry.
#pragma once

namespace hs {

void register_menu_classes();

}  // namespace hs
