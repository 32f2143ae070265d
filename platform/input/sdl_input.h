// SDL's events turned into InputState calls: keys, mouse buttons, motion and
// wheel, fingers, and game controllers (connected, removed, sticks, triggers
// and buttons). The window's event pump calls `feed_sdl_event` for every
// event it polls; the only SDL state kept is the controllers SDL itself
// opens (it closes them at SDL_Quit).
//
// The app starts SDL with SDL_INIT_GAMECONTROLLER as well as video so that
// connected pads arrive as device-added events, and calls
// `apply_pointer_capture` once a frame so that a captured pointer (or a
// freed one, with its cursor shown) reaches the window. A window losing the
// keyboard focus is fed as `lose_focus`.
//
// The automation runner's input steps are built as SDL events and fed
// through `feed_sdl_event` too, so a script meets exactly the code a device
// does.
//
// Mouse events that SDL makes up from a finger (and finger events it makes
// up from the mouse) are dropped: each finger is seen once, as a finger, so a
// touch on a look pad is not also a mouse click that fires the rifle.
#pragma once

#include <glm/glm.hpp>

union SDL_Event;

namespace hs {

class InputState;

// Feeds one event; returns false when it asks the game to close.
// Finger positions arrive from SDL as shares of the window; window_pixels
// turns them into window pixels. Left at zero, the size of the event's
// window is asked of SDL (1280 x 720 when there is no such window).
bool feed_sdl_event(InputState& input, const SDL_Event& e, glm::ivec2 window_pixels = glm::ivec2(0));

// Switches SDL's relative mouse mode (captured pointer, hidden cursor) to
// match `input.pointer_captured()`, asking SDL only when it changes.
// Returns false when SDL refused.
bool apply_pointer_capture(const InputState& input);

// The value SDL gives a stick or trigger (-32768..32767) as InputState
// reads it: -1..1 with +y up for sticks, 0..1 for triggers.
float sdl_axis_value(int sdl_axis, int raw);

}  // namespace hs
