// The animals' game component classes, made known to scene files: the
// damage receiver, the health and attack components, the guard dog and
// the small death and AI helpers.
#pragma once

namespace hs {

class ClassRegistry;

void register_animal_classes(ClassRegistry& registry);

}  // namespace hs
