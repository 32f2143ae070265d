// The windowed mode: a real SDL window driven on real time. Each frame it
// pumps the window's events into the input state, runs one engine frame,
// names the active scene in the title and clears the window (there is no
// renderer yet). It ends when the window closes or the game asks to quit.
#pragma once

namespace hs {

struct Game;

// 0 after a normal end; 1 when no window can be opened (message on stderr).
int run_windowed(Game& game);

}  // namespace hs
