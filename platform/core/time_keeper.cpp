/*
 * Keeps one slot per claim and a pause flag, and after each change to them rewrites the clock's
 * scale, physics step and pause together, so those three stay in agreement.
 */
#include "platform/core/time_keeper.h"

#include "platform/core/clock.h"

namespace hs {

void TimeKeeper::request(TimeClaim claim, double scale) {
  // The test is written so that NaN fails it too and is stored as 0.
  claims_[index(claim)] = Claim{true, scale > 0.0 ? scale : 0.0};
  apply();
}

void TimeKeeper::release(TimeClaim claim) {
  claims_[index(claim)] = Claim{};
  apply();
}

double TimeKeeper::claimed(TimeClaim claim) const {
  const Claim& c = claims_[index(claim)];
  return c.held ? c.scale : 1.0;
}

bool TimeKeeper::overruled(TimeClaim claim) const {
  if (paused_) return true;
  // The enum's value is its rank: kSlow checks slots 0 and 1, kOutcome checks none.
  for (size_t i = 0; i < index(claim); ++i)
    if (claims_[i].held) return true;
  return false;
}

void TimeKeeper::set_paused(bool paused) {
  paused_ = paused;
  apply();
}

void TimeKeeper::reset() {
  claims_ = {};
  paused_ = false;
  apply();
}

double TimeKeeper::scale() const {
  for (const Claim& c : claims_)
    if (c.held) return c.scale;
  return 1.0;
}

void TimeKeeper::apply() {
  const double s = scale();
  clock_.set_time_scale(s);
  clock_.set_physics_step(s * kStepAtFullSpeed);
  clock_.set_paused(paused_);
}

}  // namespace hs
