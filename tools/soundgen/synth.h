// The sound generator's building blocks: seeded noise, a sine and an
// exponential of our own (so results never depend on the platform's maths
// library), filters, envelopes, and helpers that mix, normalise and close
// a loop seamlessly. Everything works on float buffers at kRate.
#pragma once

#include <cstdint>
#include <vector>

namespace hs::soundgen {

inline constexpr int kRate = 22050;
inline constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

// xorshift64*: small, fast and the same everywhere.
class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  uint64_t next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double white() { return uniform() * 2.0 - 1.0; }
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

 private:
  uint64_t state_;
};

// sin(2 pi turns), to about 1e-9.
double dsin(double turns);
inline double dcos(double turns) { return dsin(turns + 0.25); }
double dexp(double x);
double dtanh(double x);

// A phase accumulator: frequency in Hz per sample, phase in turns.
struct Oscillator {
  double phase = 0.0;
  double sine(double hz) {
    const double v = dsin(phase);
    step(hz);
    return v;
  }
  void step(double hz) {
    phase += hz / kRate;
    phase -= double(int64_t(phase));
  }
};

// One-pole low-pass smoothing.
struct OnePole {
  double z = 0.0;
  double low(double x, double cutoff_hz);
};

// A state-variable filter (trapezoidal, stable at any cutoff below the
// Nyquist rate) with low-, band- and high-pass outputs.
struct Svf {
  double ic1 = 0.0, ic2 = 0.0;
  double low = 0.0, band = 0.0, high = 0.0;
  void process(double x, double cutoff_hz, double q);
};

// Attack then exponential decay with time constant `decay` (seconds).
double env_hit(double t, double attack, double decay);
// Linear rise, hold, linear fall over [0, length].
double env_trapezoid(double t, double length, double rise, double fall);

Buffer silence(double seconds);
// Adds src × gain into dst from sample `at` on (dst grows as needed).
void mix(Buffer& dst, const Buffer& src, double at_seconds, float gain = 1.0f);
// Scales so the largest magnitude is `peak`.
void normalize(Buffer& b, float peak);
// Soft saturation (tanh) with a drive factor.
void saturate(Buffer& b, double drive);
// Short fades at both ends so a one-shot starts and ends without a click.
void fade_ends(Buffer& b, double in_seconds, double out_seconds);
// Makes a seamless loop of `seconds` from a buffer at least `seconds` +
// `crossfade` long: the tail past the loop point is cross-faded (equal
// power) into the head, so the last sample leads smoothly into the first.
Buffer close_loop(const Buffer& b, double seconds, double crossfade);

}  // namespace hs::soundgen
