// The animal-AI kit's component classes, made known to scene files.
#pragma once

namespace hs {

class ClassRegistry;

void register_animal_ai_classes(ClassRegistry& registry);

}  // namespace hs
