/*
 * Queues one sound per fired shot and grows its radius with game time each frame, offering it once
 * to each animal it reaches.
 */
#include "hunt/animals/shot_hearing.h"

#include <algorithm>

#include "hunt/events/hunt_events.h"
#include "kits/animal_ai/animal_ai.h"
#include "platform/core/engine.h"

namespace hs {

void ShotHearing::on_start() {
  // Each shot's sound starts from the muzzle as it is fired.
  HuntEvents::of(engine()).on_shot_fired(*this, [this](const ShotFired& shot) {
    sounds_.push_back({shot.muzzle, shot.game_time, {}});
    ++shots_;
    heard_ = 0;
  });
}

void ShotHearing::on_frame() {
  const double now = engine().clock().game_time();
  for (Sound& s : sounds_) spread(s, now);
  std::erase_if(sounds_, [&](const Sound& s) { return (now - s.fired) * kSpeedOfSound > kFarthest; });
}

void ShotHearing::spread(Sound& s, double now) {
  // Half a second after the shot the radius is 171.5 m.
  const float reach = float(now - s.fired) * kSpeedOfSound;
  for (AnimalAI* ai : engine().find_all<AnimalAI>()) {
    if (glm::distance(ai->transform().position(), s.at) > reach) continue;
    if (std::any_of(s.reached.begin(), s.reached.end(), [&](const Ref<AnimalAI>& r) { return r.get() == ai; }))
      continue;
    s.reached.push_back(Ref<AnimalAI>(ai));
    // The animal is told first, then counted only for the newest shot, because `heard_` restarts
    // at zero with each one.
    if (ai->hear_shot_at(s.at) && &s == &sounds_.back()) ++heard_;
  }
}

}  // namespace hs
