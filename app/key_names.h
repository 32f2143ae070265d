// Key names as scripts and game code write them: SDL's key names ("R",
// "Escape", "Space", "Left Shift"), matched ignoring case. The one place
// outside the window code that asks SDL anything; it needs no SDL start-up.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hs {

// SDL's own spelling of a key name ("escape" -> "Escape"); empty when SDL
// knows no such key.
std::optional<std::string> canonical_key_name(std::string_view name);

}  // namespace hs
