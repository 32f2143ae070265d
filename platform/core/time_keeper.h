// TimeKeeper: the one owner of the game's time scale.
//
// Whoever wants time to run slower asks here instead of setting the clock:
// a request holds a scale under its claim until it is released, and the
// claim of highest priority that is held decides the scale. In order:
//
//   pause      a flag of its own: game time stands still, whatever scale
//              the claims below hold (and they hold it again on resume);
//   outcome    the level's verdict all but stops the hunt behind its panel;
//   briefing   the hunt waits while its briefing is up;
//   slow       bullet time and any other slow motion.
//
// With no claim held the scale is 1. The physics step follows the scale
// here and nowhere else: the step at full speed times the scale, so the
// physics runs as many steps per real second at any scale. This is the
// only code that writes the clock's scale, step and pause.
#pragma once

#include <array>

namespace hs {

class Clock;

enum class TimeClaim { kOutcome = 0, kBriefing = 1, kSlow = 2 };

class TimeKeeper {
 public:
  static constexpr double kStepAtFullSpeed = 0.02;

  explicit TimeKeeper(Clock& clock) : clock_(clock) {}

  // Holds `scale` under `claim` (negative reads as 0).
  void request(TimeClaim claim, double scale);
  void release(TimeClaim claim);
  bool held(TimeClaim claim) const { return claims_[index(claim)].held; }
  // The scale a claim holds, or 1 when it holds none.
  double claimed(TimeClaim claim) const;
  // Whether a claim of higher priority than `claim` decides the scale now.
  bool overruled(TimeClaim claim) const;

  void set_paused(bool paused);
  bool paused() const { return paused_; }

  // Every claim released and the pause lifted: a fresh scene's time.
  void reset();

  // The scale in effect (1 with no claim), pause aside.
  double scale() const;

 private:
  struct Claim {
    bool held = false;
    double scale = 1.0;
  };
  static size_t index(TimeClaim c) { return static_cast<size_t>(c); }
  void apply();

  Clock& clock_;
  std::array<Claim, 3> claims_{};
  bool paused_ = false;
};

}  // namespace hs
