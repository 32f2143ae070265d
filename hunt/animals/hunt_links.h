// What the animals ask of the rest of the hunt: the hunt screen's level
// judgement and the objective handler's kill report. Kept in one place so each caller stays a line.
#pragma once

#include <string_view>

namespace hs {

class Component;
class Engine;

// Runs a named operation of the hunt screen's live instance, if any.
void ask_hunt_screen(std::string_view operation);
// Reports one kill to the scene's objective handler, when the scene has one.
void report_enemy_killed(Engine& engine);

}  // namespace hs
