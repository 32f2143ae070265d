// Makes the scene-flow components known by name to scene files.
#pragma once

namespace hs {

class ClassRegistry;
void register_state_classes(ClassRegistry& registry);
}
