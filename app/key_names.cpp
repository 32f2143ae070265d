/*
 * Normalises a key name by a round trip through SDL's key code; an empty or unknown name gives
 * nullopt.
 */
#include "app/key_names.h"

#include <SDL_keyboard.h>

namespace hs {

std::optional<std::string> canonical_key_name(std::string_view name) {
  if (name.empty()) return std::nullopt;
  // SDL wants a terminated C string, which a string_view need not be.
  const std::string z(name);
  const SDL_Keycode code = SDL_GetKeyFromName(z.c_str());
  if (code == SDLK_UNKNOWN) return std::nullopt;
  const char* canonical = SDL_GetKeyName(code);
  if (!canonical || !*canonical) return std::nullopt;
  return std::string(canonical);
}

}  // namespace hs
