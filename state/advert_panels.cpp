/*
 * Turns panel switch-on events into advert requests, choosing the kind from the flag at that
 * moment and keeping no record of earlier requests.
 */
#include "state/advert_panels.h"

#include "kits/ads/adverts.h"

namespace hs {

void onenableLSelection::on_switched_on() {
  if (isInterstitial) request_advert(engine(), AdvertKind::LevelSelection);
}

void onenableexit::on_switched_on() {
  if (isInterstitial) request_advert(engine(), AdvertKind::Exit);
}

void onenablefailsuccess::on_switched_on() {
  request_advert(engine(), isInterstitial ? AdvertKind::LevelOutcome : AdvertKind::Pause);
}

}  // namespace hs
