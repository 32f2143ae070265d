// Registers the briefing's classes (the level briefing, the typewriter
// text) and the staged objectives' (the objective handler and its stage
// cue) with the class registry.
#pragma once

namespace hs {

class ClassRegistry;

void register_briefing_classes(ClassRegistry& registry);

}  // namespace hs
