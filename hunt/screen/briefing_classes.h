// Registers the briefing's classes (the level briefing, the typewriter
// text) with the class registry; the staged objectives' (the objective
// handler and its stage cue) are the set-up's.
#pragma once

namespace hs {

class ClassRegistry;

void register_briefing_classes(ClassRegistry& registry);

}  // namespace hs
