/*
 * Finds the engine's `HuntEvents` service, or creates and registers it on the first request.
 */
#include "hunt/events/hunt_events.h"

#include <memory>

#include "platform/core/engine.h"

namespace hs {

HuntEvents& HuntEvents::of(Engine& engine) {
  if (auto* events = engine.service<HuntEvents>()) return *events;
  return engine.add_service(std::make_unique<HuntEvents>());
}

}  // namespace hs
