// What the animals and the rifle ask of the rest of the hunt: whether the
// level is decided, the hunt screen's level failure and its blood overlay
// (through the hunt events' screen link), and the objective handler's kill
// report (a counted kill itself is a hunt event). Kept in one place so each
// caller stays a line and a scene without the screen (a test, a viewer)
// simply skips them.
#pragma once

#include <string>

namespace hs {

class Engine;
class Object;

// Whether the hunt's outcome is decided (won, lost or restarting); false
// without a hunt screen.
bool hunt_outcome_decided(Engine& engine);
// The hunt screen shows its failed panel, saying why when `reason` is given.
void hunt_screen_level_failed(Engine& engine, const std::string& reason = {});
// The hunt screen's timed sequence that hides the zoom slider after a kill.
void hunt_screen_slider_off(Engine& engine);
// The hunt screen's blood overlay, through the object tagged "GameController".
Object* hunt_blood_overlay(Engine& engine);
// Reports one kill to the scene's objective handler, when the scene has one.
void report_enemy_killed(Engine& engine);

}  // namespace hs
