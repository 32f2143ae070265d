/*
 * One switch maps each advert kind to its name, and a request sends that same name to both the log
 * and the event queue.
 */
#include "kits/ads/adverts.h"

#include <string>

#include "platform/core/engine.h"

namespace hs {

std::string_view advert_name(AdvertKind kind) {
  switch (kind) {
    case AdvertKind::LevelSelection: return "level_selection";
    case AdvertKind::Exit: return "exit";
    case AdvertKind::LevelOutcome: return "level_outcome";
    case AdvertKind::Pause: return "pause";
    case AdvertKind::Rewarded: return "rewarded";
  }
  // Reached only by a value outside the enum, since each listed kind returns above.
  return "unknown";
}

void request_advert(Engine& engine, AdvertKind kind) {
  const std::string name(advert_name(kind));
  engine.log("advert requested: " + name + " (stand-in, nothing shown)");
  engine.events().push("ad", name);
}

}  // namespace hs
