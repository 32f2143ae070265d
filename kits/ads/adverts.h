// Adverts: the ads kit's requests, as a local stand-in that shows nothing.
//
// A request is recorded as an automation event {"ad": kind} and one log
// line, and returns at once: nothing is sent anywhere, nothing waits, and
// the game relies on no result. The kinds are the panels that ask for an
// advert: the level selection, the exit confirmation, a level's outcome,
// the pause panel, and a rewarded video.
#pragma once

#include <string_view>

namespace hs {

class Engine;

enum class AdvertKind { LevelSelection, Exit, LevelOutcome, Pause, Rewarded };

// The event value of a kind ("level_selection", "exit", "level_outcome",
// "pause", "rewarded").
std::string_view advert_name(AdvertKind kind);

void request_advert(Engine& engine, AdvertKind kind);

}  // namespace hs
