// The sound generator's building blocks.
#include "tools/soundgen/synth.h"

#include <algorithm>
#include <cmath>

namespace hs::soundgen {

// Taking the floor also brings negative turns into range. For 0.7 turns, t becomes 0.2 with a
// negative sign, and the result is -sin(0.4 pi), about -0.951.
double dsin(double turns) {
  // Reduce to [0, 1) turns, then by symmetry to x in [0, pi/2].
  double t = turns - std::floor(turns);
  double sign = 1.0;
  if (t >= 0.5) {
    t -= 0.5;
    sign = -1.0;
  }
  if (t > 0.25) t = 0.5 - t;
  const double x = t * 2.0 * kPi;
  const double x2 = x * x;
  // Taylor series to x^15: error below 1e-11 on [0, pi/2].
  double p = 1.0 / 1307674368000.0;
  p = p * -x2 + 1.0 / 6227020800.0;
  p = p * -x2 + 1.0 / 39916800.0;
  p = p * -x2 + 1.0 / 362880.0;
  p = p * -x2 + 1.0 / 5040.0;
  p = p * -x2 + 1.0 / 120.0;
  p = p * -x2 + 1.0 / 6.0;
  p = p * -x2 + 1.0;
  // The alternating signs: sin x = x(1 - x²/3! + x⁴/5! - ...).
  return sign * x * p;
}

// Large arguments are held at 700, so the result stays finite. For x = 1, k is 1 and r about
// 0.307; ldexp then doubles the series' sum.
double dexp(double x) {
  if (x < -700.0) return 0.0;
  if (x > 700.0) x = 700.0;
  // x = k ln2 + r with |r| <= ln2 / 2; exp(r) by its series.
  constexpr double kLn2 = 0.69314718055994530942;
  const double k = std::floor(x / kLn2 + 0.5);
  const double r = x - k * kLn2;
  double term = 1.0;
  double sum = 1.0;
  for (int i = 1; i <= 16; ++i) {
    term = term * r / i;
    sum += term;
  }
  return std::ldexp(sum, int(k));
}

double dtanh(double x) {
  // Beyond 20 the result differs from 1 by less than a double can show.
  if (x > 20.0) return 1.0;
  if (x < -20.0) return -1.0;
  const double e = dexp(2.0 * x);
  return (e - 1.0) / (e + 1.0);
}

double OnePole::low(double x, double cutoff_hz) {
  // The step is worked out on every call, so the cutoff may move freely. At 250 Hz, z covers about
  // 7% of the distance to the input per sample.
  const double a = 1.0 - dexp(-2.0 * kPi * cutoff_hz / kRate);
  z += a * (x - z);
  return z;
}

void Svf::process(double x, double cutoff_hz, double q) {
  // The tangent below grows without bound at half the sample rate, so the cutoff is capped at
  // 9922.5 Hz.
  const double fc = std::clamp(cutoff_hz, 10.0, kRate * 0.45);
  const double g = dsin(fc / (2.0 * kRate)) / dcos(fc / (2.0 * kRate));  // tan(pi fc / rate)
  const double k = 1.0 / std::max(q, 0.05);
  const double a1 = 1.0 / (1.0 + g * (g + k));
  const double a2 = g * a1;
  const double a3 = g * a2;
  const double v3 = x - ic2;
  const double v1 = a1 * ic1 + a2 * v3;
  const double v2 = ic2 + a2 * ic1 + a3 * v3;
  ic1 = 2.0 * v1 - ic1;
  ic2 = 2.0 * v2 - ic2;
  // The three outputs belong to one sample and add up: low + k * band + high gives back the input.
  // Callers read them after process().
  low = v2;
  band = v1;
  high = x - k * v1 - v2;
}

double env_hit(double t, double attack, double decay) {
  if (t < 0.0) return 0.0;
  // An attack of zero skips this line, so there is no division by zero and the envelope starts at
  // 1.
  if (t < attack) return t / attack;
  return dexp(-(t - attack) / decay);
}

double env_trapezoid(double t, double length, double rise, double fall) {
  if (t < 0.0 || t > length) return 0.0;
  if (t < rise) return t / rise;
  if (t > length - fall) return (length - t) / fall;
  return 1.0;
}

Buffer silence(double seconds) { return Buffer(size_t(seconds * kRate + 0.5), 0.0f); }

void mix(Buffer& dst, const Buffer& src, double at_seconds, float gain) {
  // The start is rounded to the nearest sample; at_seconds must not be negative.
  const size_t at = size_t(at_seconds * kRate + 0.5);
  if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[at + i] += src[i] * gain;
}

void normalize(Buffer& b, float peak) {
  float m = 0.0f;
  for (float s : b) m = std::max(m, std::fabs(s));
  // A silent buffer stays as it is, since there is no peak to divide by.
  if (m <= 0.0f) return;
  const float k = peak / m;
  for (float& s : b) s *= k;
}

void saturate(Buffer& b, double drive) {
  for (float& s : b) s = float(dtanh(s * drive));
}

void fade_ends(Buffer& b, double in_seconds, double out_seconds) {
  const size_t in = std::min(b.size(), size_t(in_seconds * kRate));
  const size_t out = std::min(b.size(), size_t(out_seconds * kRate));
  for (size_t i = 0; i < in; ++i) b[i] *= float(i) / float(in);
  // Works inwards from the end, so the very last sample becomes exactly zero.
  for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= float(i) / float(out);
}

Buffer close_loop(const Buffer& b, double seconds, double crossfade) {
  const size_t n = size_t(seconds * kRate + 0.5);
  const size_t f = size_t(crossfade * kRate + 0.5);
  Buffer out(b.begin(), b.begin() + long(n));
  // The first sample becomes b[n], the natural successor of b[n - 1], which ends the loop. The
  // buffer needs n + f samples, and f must not exceed n.
  for (size_t i = 0; i < f; ++i) {
    const double w = double(i) / double(f);  // 0 at the loop start: all tail
    const double head = dsin(0.25 * w);      // equal power: sin and cos of the quarter turn
    const double tail = dcos(0.25 * w);
    out[i] = float(b[i] * head + b[n + i] * tail);
  }
  return out;
}

}  // namespace hs::soundgen
