// The game's sounds. Every recipe seeds its own noise; times are seconds.
#include "tools/soundgen/recipes.h"

#include <algorithm>
#include <cmath>

namespace hs::soundgen {
namespace {

// Builds the game's sounds as float buffers from seeded noise, sine oscillators and filters. Small
// makers (a click, a scrape, a thump, an animal voice, a wind) return buffers that the recipes
// layer with mix at set times in seconds. One-shots leave through finish, which fades and levels
// them; loops go through close_loop and are then only levelled. Oscillators, filters and noise are
// local to a call, so recipes share no state and can run in any order. The order of draws from a
// Noise shapes the result: one draw added or moved changes all the samples after it.
double at(size_t i) { return double(i) / kRate; }

// A metallic tick: a noise click through a few ringing resonances.
Buffer metal_click(uint64_t seed, double brightness, double ring, std::initializer_list<double> partials) {
  Noise n(seed);
  // Six ring times leave the tone far below hearing at the end, so the buffer's cut makes no
  // click.
  Buffer b = silence(ring * 6.0 + 0.01);
  Svf hp;
  // One oscillator for each partial, kept outside the sample loop because its phase must carry
  // over from sample to sample.
  std::vector<Oscillator> osc(partials.size());
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = at(i);
    hp.process(n.white() * env_hit(t, 0.0005, 0.002), 2500.0 * brightness, 0.7);
    double tone = 0.0;
    size_t k = 0;
    for (double p : partials) {
      // Later partials die sooner: the third (k = 2) has a time constant of ring / 1.6. List them
      // from low to high so the bright ones fade first, as in struck metal. ring must be above
      // zero.
      tone += osc[k].sine(p) * dexp(-t / (ring / (1.0 + 0.3 * double(k))));
      ++k;
    }
    b[i] = float(hp.high * 0.9 + tone * 0.25 * env_hit(t, 0.0003, ring));
  }
  return b;
}

// Filtered noise swept over time: a slide or a scrape.
Buffer scrape(uint64_t seed, double seconds, double from_hz, double to_hz, double q) {
  Noise n(seed);
  Buffer b = silence(seconds);
  Svf f;
  for (size_t i = 0; i < b.size(); ++i) {
    const double u = at(i) / seconds;
    f.process(n.white(), from_hz + (to_hz - from_hz) * u, q);
    // Rises over the first fifth and falls over the last half. The random gain of 0.7 to 1.0 on
    // each sample roughens the noise into grit.
    b[i] = float(f.band * env_trapezoid(at(i), seconds, seconds * 0.2, seconds * 0.5) * (0.7 + 0.3 * n.uniform()));
  }
  return b;
}

// A low thump: a sine falling in pitch plus a puff of low noise.
Buffer thump(uint64_t seed, double seconds, double from_hz, double to_hz, double decay) {
  Noise n(seed);
  Buffer b = silence(seconds);
  Oscillator o;
  OnePole lp;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = at(i);
    // The pitch settles twice as fast as the loudness. With 160 to 70 Hz and a decay of 0.07 s, it
    // has dropped to about 103 Hz after 0.035 s.
    const double hz = to_hz + (from_hz - to_hz) * dexp(-t / (decay * 0.5));
    const double body = o.sine(hz) * env_hit(t, 0.002, decay);
    const double puff = lp.low(n.white(), 400.0) * env_hit(t, 0.001, decay * 0.4);
    b[i] = float(body + puff * 1.5);
  }
  return b;
}

// An animal voice: a buzzy FM tone whose pitch follows `pitch(u)` (u in
// 0..1 over the call), shaped by two formant filters, with breath noise.
struct Voice {
  // The recipes fill these fields by position, so a field moved or inserted here silently shifts
  // the numbers in their lists. pitch and level are plain function pointers: a lambda given for
  // them can't capture anything.
  double seconds;
  double (*pitch)(double u);
  double (*level)(double u);
  double formant1, formant2;
  double fm_index;  // brightness of the buzz
  double breath;    // share of noise
  double rough;     // depth of a fast growl flutter
  double rough_hz;
  double vibrato;   // relative depth at 5.5 Hz
};

// Runs a frequency-modulated sine mixed with breath noise through two band filters side by side,
// then adds a little of the unfiltered source so the voice keeps some edge.
Buffer animal(uint64_t seed, const Voice& v) {
  Noise n(seed);
  Buffer b = silence(v.seconds);
  Oscillator carrier, mod, flutter, vib;
  Svf f1, f2;
  double drift = 0.0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double u = at(i) / v.seconds;
    // A random walk with a leak: the small pull back to zero, with a time constant of 1000 samples
    // or about 45 ms, keeps the pitch near its curve. Without it the drift would wander ever
    // further.
    drift += (n.white() * 0.02 - drift * 0.001);
    const double hz = v.pitch(u) * (1.0 + v.vibrato * vib.sine(5.5) + drift * 0.01);
    const double m = mod.sine(hz) * v.fm_index;
    // The modulator runs at the carrier's own frequency, so the sidebands fall on whole multiples
    // of the pitch. Dividing by 2 pi turns the index from radians into the turns dsin expects. The
    // phase is read here and stepped afterwards, as sine() has no room for an offset.
    const double buzz = dsin(carrier.phase + m / (2.0 * kPi));
    carrier.step(hz);
    const double src = buzz * (1.0 - v.breath) + n.white() * v.breath;
    // rough sets how deep the flutter cuts: at 0.7 the gain swings between 0.3 and 1.0, at 0 it
    // has no effect. The random 0 to 7 Hz on top of rough_hz keeps the growl from sounding like a
    // steady tremolo.
    const double amp = v.level(u) * (1.0 - v.rough * (0.5 + 0.5 * flutter.sine(v.rough_hz + 7.0 * n.uniform())));
    f1.process(src, v.formant1, 3.0);
    f2.process(src, v.formant2, 4.0);
    b[i] = float((f1.band * 1.2 + f2.band * 0.8 + src * 0.15) * amp);
  }
  return b;
}

// Fades before levelling: a peak lying inside a fade would otherwise be lowered after the fact and
// the sound would miss its target.
Buffer finish(Buffer b, float peak, double fade_out = 0.02) {
  fade_ends(b, 0.002, fade_out);
  normalize(b, peak);
  return b;
}

// --- Rifle ---------------------------------------------------------------

Buffer rifle_shot() {
  // Three layers: a high crack gone in hundredths of a second, a boom whose low-pass cutoff closes
  // from 1080 to 180 Hz, and a sine sinking from 105 to 45 Hz.
  Noise n(101);
  Buffer b = silence(1.6);
  Svf crack, boom;
  Oscillator low;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = at(i);
    crack.process(n.white(), 3500.0, 0.6);
    boom.process(n.white(), 180.0 + 900.0 * dexp(-t / 0.03), 0.8);
    const double c = crack.high * env_hit(t, 0.0003, 0.012) * 1.4;
    const double m = boom.low * env_hit(t, 0.001, 0.18) * 3.0;
    const double s = low.sine(45.0 + 60.0 * dexp(-t / 0.05)) * env_hit(t, 0.001, 0.12) * 0.8;
    b[i] = float(c + m + s);
  }
  // The report rolling back from distant hills.
  Buffer dry = b;
  // The echoes are made from the dry copy, so no echo repeats an earlier one. Their gains fall
  // with the delay: about 0.25, 0.16 and 0.09.
  for (double delay : {0.21, 0.47, 0.83}) {
    Buffer echo(dry.size(), 0.0f);
    OnePole lp;
    for (size_t i = 0; i < dry.size(); ++i) echo[i] = float(lp.low(dry[i], 900.0));
    mix(b, echo, delay, float(0.35 * dexp(-delay * 1.6)));
  }
  // The last echo has grown the buffer to 2.43 s. The cut back to 1.6 s lands inside that echo,
  // and the long fade below hides it.
  b.resize(size_t(1.6 * kRate));
  saturate(b, 1.5);
  return finish(std::move(b), 0.95f, 0.3);
}

// Handle click, rising scrape, then the stop at the end of the travel. The scrape ends at 0.21 s,
// just before the click at 0.22 s.
Buffer bolt_open() {
  Buffer b = silence(0.4);
  mix(b, metal_click(201, 1.2, 0.02, {2150.0, 3710.0, 5230.0}), 0.0, 1.0f);
  mix(b, scrape(202, 0.18, 1500.0, 2600.0, 2.0), 0.03, 0.5f);
  mix(b, metal_click(203, 1.0, 0.03, {1870.0, 3320.0, 4810.0}), 0.22, 0.8f);
  return finish(std::move(b), 0.8f);
}

// Mirrors the opening: the scrape falls in pitch, and click and thump land together at 0.17 s so
// they are heard as one heavy contact.
Buffer bolt_close() {
  Buffer b = silence(0.4);
  mix(b, scrape(211, 0.16, 2600.0, 1400.0, 2.0), 0.0, 0.5f);
  mix(b, metal_click(212, 0.8, 0.04, {1250.0, 2480.0, 3930.0}), 0.17, 1.0f);
  mix(b, thump(213, 0.1, 300.0, 180.0, 0.02), 0.17, 0.4f);
  mix(b, metal_click(214, 1.3, 0.015, {3100.0, 5200.0}), 0.26, 0.5f);
  return finish(std::move(b), 0.8f);
}

// The trigger pulled with nothing chambered: the striker's dry snap.
Buffer dry_click() {
  Buffer b = silence(0.12);
  mix(b, metal_click(241, 1.2, 0.01, {2300.0, 4150.0, 6900.0}), 0.0, 1.0f);
  mix(b, thump(242, 0.04, 420.0, 260.0, 0.006), 0.0, 0.25f);
  return finish(std::move(b), 0.6f);
}

// The second click and the thump share 0.3 s on purpose; move them together.
Buffer reload_start() {
  Buffer b = silence(0.6);
  mix(b, metal_click(221, 1.0, 0.025, {1650.0, 2900.0, 4400.0}), 0.0, 1.0f);
  mix(b, scrape(222, 0.22, 900.0, 1800.0, 1.5), 0.05, 0.45f);
  mix(b, metal_click(223, 0.7, 0.05, {820.0, 1730.0, 2650.0}), 0.3, 0.7f);
  mix(b, thump(224, 0.15, 220.0, 120.0, 0.03), 0.3, 0.3f);
  return finish(std::move(b), 0.8f);
}

// The scrape lasts exactly until 0.14 s, where thump and click strike, followed by a lighter,
// brighter snap.
Buffer reload_end() {
  Buffer b = silence(0.5);
  mix(b, scrape(231, 0.14, 1200.0, 700.0, 1.5), 0.0, 0.4f);
  mix(b, thump(232, 0.2, 350.0, 150.0, 0.04), 0.14, 0.8f);
  mix(b, metal_click(233, 0.9, 0.03, {1420.0, 2750.0, 4010.0}), 0.14, 1.0f);
  mix(b, metal_click(234, 1.4, 0.012, {3600.0, 6100.0}), 0.3, 0.45f);
  return finish(std::move(b), 0.8f);
}

Buffer shell_drop() {
  Buffer b = silence(0.8);
  // A brass casing bounces: each bounce sooner and quieter than the last.
  double t = 0.0, gap = 0.16, level = 1.0;
  for (int k = 0; k < 6; ++k) {
    // The ring shrinks with the level, from 0.06 s to about 0.013 s, and the added 0.01 keeps it
    // clear of zero. The bounces fall at about 0, 0.16, 0.26, 0.32, 0.36 and 0.38 s.
    mix(b, metal_click(241 + uint64_t(k), 1.5, 0.05 * level + 0.01, {3240.0, 5870.0, 8110.0}), t, float(level));
    t += gap;
    gap *= 0.62;
    level *= 0.55;
  }
  b.resize(size_t(0.8 * kRate));
  return finish(std::move(b), 0.7f, 0.1);
}

// --- Interface and hits -------------------------------------------------

Buffer menu_click() {
  Buffer b = silence(0.06);
  Oscillator o;
  Noise n(301);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = at(i);
    b[i] = float(o.sine(1500.0) * env_hit(t, 0.0005, 0.012) + n.white() * env_hit(t, 0.0002, 0.0015) * 0.5);
  }
  return finish(std::move(b), 0.6f, 0.01);
}

Buffer hit_thud() {
  Buffer b = thump(311, 0.35, 160.0, 70.0, 0.07);
  Noise n(312);
  Svf f;
  for (size_t i = 0; i < b.size(); ++i) {
    f.process(n.white(), 900.0, 1.0);
    b[i] += float(f.band * env_hit(at(i), 0.0005, 0.02) * 0.8);  // the wet slap of the strike
  }
  saturate(b, 1.3);
  return finish(std::move(b), 0.9f, 0.05);
}

// --- Animals ------------------------------------------------------------

Buffer deer_call() {
  // dsin counts in turns, so 0.5 * u is half a wave: the call starts at 620 Hz, passes 825 Hz
  // halfway and ends at 470 Hz.
  Voice v{0.75,
          [](double u) { return 620.0 + 280.0 * dsin(0.5 * u) - 150.0 * u; },
          [](double u) { return env_trapezoid(u, 1.0, 0.1, 0.45); },
          900.0, 2400.0, 1.6, 0.12, 0.1, 28.0, 0.015};
  return finish(animal(401, v), 0.85f, 0.05);
}

Buffer deer_death() {
  Voice v{1.3,
          [](double u) { return 780.0 - 430.0 * u + 60.0 * dsin(3.0 * u); },
          [](double u) { return env_trapezoid(u, 1.0, 0.05, 0.6) * (1.0 - 0.3 * u); },
          850.0, 2100.0, 2.2, 0.25, 0.3, 22.0, 0.03};
  return finish(animal(402, v), 0.85f, 0.1);
}

Buffer bear_growl() {
  Voice v{1.5,
          [](double u) { return 85.0 + 25.0 * dsin(0.5 * u); },
          [](double u) { return env_trapezoid(u, 1.0, 0.15, 0.35); },
          420.0, 780.0, 3.5, 0.35, 0.7, 31.0, 0.01};
  Buffer b = animal(411, v);
  // The drive acts on the raw level of the voice, so this has to come before finish, which also
  // sets the peak anew afterwards.
  saturate(b, 2.0);
  return finish(std::move(b), 0.9f, 0.1);
}

Buffer bear_death() {
  Voice v{2.0,
          [](double u) { return 110.0 - 50.0 * u; },
          [](double u) { return env_trapezoid(u, 1.0, 0.05, 0.7); },
          380.0, 650.0, 3.0, 0.4, 0.8, 24.0, 0.02};
  Buffer b = animal(412, v);
  saturate(b, 1.8);
  return finish(std::move(b), 0.9f, 0.2);
}

Buffer wolf_howl() {
  Voice v{3.0,
          [](double u) {
            // The three pieces must meet or the pitch jumps: a quarter turn of sine reaches 700 Hz
            // at u = 0.25, the slow sag reaches 680 Hz at 0.75, and the fall ends at 420 Hz.
            if (u < 0.25) return 380.0 + 320.0 * dsin(u);  // rising to the note
            if (u < 0.75) return 700.0 - 40.0 * (u - 0.25);
            return 680.0 - 260.0 * (u - 0.75) * 4.0;  // falling away
          },
          [](double u) { return env_trapezoid(u, 1.0, 0.15, 0.3); },
          800.0, 1600.0, 0.6, 0.08, 0.0, 0.0, 0.012};
  return finish(animal(421, v), 0.85f, 0.2);
}

Buffer wolf_death() {
  Buffer b = silence(1.2);
  Voice yelp{0.28,
             [](double u) { return 1050.0 - 520.0 * u; },
             [](double u) { return env_trapezoid(u, 1.0, 0.05, 0.6); },
             1100.0, 2300.0, 1.2, 0.15, 0.2, 30.0, 0.02};
  // Yelps of 0.28 s start every 0.34 s, so they never overlap. Each has its own seed and is weaker
  // than the one before: 1.0, 0.75, 0.5.
  for (int k = 0; k < 3; ++k) mix(b, animal(431 + uint64_t(k), yelp), 0.05 + 0.34 * k, float(1.0 - 0.25 * k));
  b.resize(size_t(1.2 * kRate));
  return finish(std::move(b), 0.85f, 0.1);
}

Buffer boar_grunt() {
  Buffer b = silence(0.9);
  Voice grunt{0.16,
              [](double u) { return 135.0 - 40.0 * u; },
              [](double u) { return env_trapezoid(u, 1.0, 0.15, 0.5); },
              520.0, 1150.0, 3.0, 0.45, 0.5, 40.0, 0.0};
  for (int k = 0; k < 3; ++k) mix(b, animal(441 + uint64_t(k), grunt), 0.05 + 0.27 * k, float(1.0 - 0.15 * k));
  saturate(b, 2.0);
  return finish(std::move(b), 0.85f, 0.05);
}

Buffer boar_death() {
  Voice v{1.2,
          [](double u) { return 1250.0 - 500.0 * u + 90.0 * dsin(4.0 * u); },
          [](double u) { return env_trapezoid(u, 1.0, 0.04, 0.5); },
          1300.0, 2600.0, 1.6, 0.3, 0.25, 35.0, 0.03};
  Buffer b = animal(451, v);
  saturate(b, 1.5);
  return finish(std::move(b), 0.85f, 0.1);
}

// --- Ambient loops -------------------------------------------------------

// Wind: noise through a resonant filter whose centre and level wander with
// slow waves that fit the loop a whole number of times.
Buffer wind(uint64_t seed, double seconds, double centre_hz, double sweep_hz, double q, double gusts, double whistle) {
  // The extra half second is the tail that close_loop fades into the head.
  const double total = seconds + 0.5;
  Noise n(seed);
  Buffer b = silence(total);
  Svf body, tone;
  OnePole smooth;
  for (size_t i = 0; i < b.size(); ++i) {
    // u passes 1 in the tail. As the waves below take whole multiples of u, they have the same
    // values there as at the head, so centre and level match across the seam. A fractional
    // multiple would break that.
    const double u = at(i) / seconds;
    const double sweep = dsin(u) * 0.6 + dsin(3.0 * u + 0.2) * 0.4;
    // The waves sum to at most 0.8 either way, so the level stays above zero while gusts is below
    // 0.75.
    const double level = 0.6 + gusts * (0.5 * dsin(2.0 * u + 0.1) + 0.3 * dsin(5.0 * u));
    const double x = n.white();
    body.process(x, centre_hz + sweep_hz * sweep, q);
    tone.process(x, 2.2 * centre_hz + 0.5 * sweep_hz * sweep, 12.0);
    b[i] = float((body.band + smooth.low(x, 250.0) * 0.8 + tone.band * whistle) * level);
  }
  return close_loop(b, seconds, 0.5);
}

Buffer desert_storm_loop() {
  Buffer b = wind(501, 4.0, 500.0, 300.0, 1.2, 0.5, 0.2);
  Noise n(502);
  Svf sand;
  // Added after the loop is closed: steady hiss has no slow shape that the seam could interrupt.
  for (float& s : b) {  // sand hissing against everything
    sand.process(n.white(), 4500.0, 0.7);
    s += float(sand.high * 0.25);
  }
  // Loops are levelled without finish, whose end fades would leave a dip at each repeat.
  normalize(b, 0.6f);
  return b;
}

Buffer snow_wind_loop() {
  Buffer b = wind(511, 4.0, 320.0, 160.0, 2.0, 0.35, 0.6);
  normalize(b, 0.5f);
  return b;
}

Buffer rain_loop() {
  const double seconds = 4.0, total = 4.5;
  Noise n(521);
  Buffer b = silence(total);
  Svf wash;
  OnePole soft;
  for (size_t i = 0; i < b.size(); ++i) {
    wash.process(n.white(), 2500.0, 0.6);
    b[i] = float(wash.low * 0.5 + soft.low(n.white(), 600.0) * 0.6);
  }
  // Single drops on leaves close by.
  for (int k = 0; k < 260; ++k) {
    const double t = n.range(0.0, total - 0.02);
    // Drawn one at a time: the order of a call's arguments is the compiler's.
    const double partial = n.range(1800.0, 4200.0);
    const double brightness = n.range(0.8, 1.6);
    Buffer drop = metal_click(600 + uint64_t(k), brightness, 0.004, {partial});
    mix(b, drop, t, float(n.range(0.05, 0.25)));
  }
  // A drop can start up to 4.48 s and lasts 0.034 s, so mix may have grown the buffer slightly.
  b.resize(size_t(total * kRate));
  Buffer out = close_loop(b, seconds, 0.4);
  normalize(out, 0.55f);
  return out;
}

// Takes the generator by reference so that successive chirps differ; a copy would sing the same
// note again. At the extremes of the ranges the pitch runs from 1100 to 6500 Hz, well under half
// the sample rate.
Buffer chirp(Noise& n) {
  const double seconds = n.range(0.05, 0.14);
  const double base = n.range(2600.0, 4600.0);
  const double span = n.range(-1200.0, 1600.0);
  const double trill = n.range(0.0, 40.0);
  Buffer b = silence(seconds);
  Oscillator o, t;
  for (size_t i = 0; i < b.size(); ++i) {
    const double u = at(i) / seconds;
    const double hz = base + span * u + 300.0 * t.sine(trill);
    b[i] = float(o.sine(hz) * env_trapezoid(u, 1.0, 0.15, 0.5));
  }
  return b;
}

Buffer forest_birds_loop() {
  const double seconds = 6.0, total = 6.5;
  // Asks for all 6.5 s, so the breeze also lies under the tail that the second close_loop folds
  // in.
  Buffer b = wind(531, total, 260.0, 80.0, 0.8, 0.2, 0.0);  // a breeze in the leaves under the birds
  b.resize(size_t(total * kRate));
  for (float& s : b) s *= 0.25f;
  Noise n(532);
  // A few birds, each with its own song of chirps repeated at its own pace.
  for (int bird = 0; bird < 4; ++bird) {
    Buffer song;
    // Two to five notes, as uniform() stays below 1.
    const int notes = 2 + int(n.uniform() * 4.0);
    for (int k = 0; k < notes; ++k) mix(song, chirp(n), 0.11 * k, 1.0f);
    const double gain = n.range(0.25, 0.6);
    // Songs start before 5.5 s and last at most 0.58 s, so they end inside the buffer. Each pause
    // is a new draw, which gives a bird two to four songs.
    for (double t = n.range(0.0, 1.5); t < total - 1.0; t += n.range(1.4, 3.2)) mix(b, song, t, float(gain));
  }
  b.resize(size_t(total * kRate));
  Buffer out = close_loop(b, seconds, 0.5);
  normalize(out, 0.55f);
  return out;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. It holds only function pointers: no samples are made until a caller runs make.
const std::vector<SoundRecipe>& all_sounds() {
  static const std::vector<SoundRecipe> sounds = {
      {"rifle_shot.wav", false, rifle_shot},
      {"bolt_open.wav", false, bolt_open},
      {"bolt_close.wav", false, bolt_close},
      {"dry_click.wav", false, dry_click},
      {"reload_start.wav", false, reload_start},
      {"reload_end.wav", false, reload_end},
      {"shell_drop.wav", false, shell_drop},
      {"menu_click.wav", false, menu_click},
      {"hit_thud.wav", false, hit_thud},
      {"deer_call.wav", false, deer_call},
      {"deer_death.wav", false, deer_death},
      {"bear_growl.wav", false, bear_growl},
      {"bear_death.wav", false, bear_death},
      {"wolf_howl.wav", false, wolf_howl},
      {"wolf_death.wav", false, wolf_death},
      {"boar_grunt.wav", false, boar_grunt},
      {"boar_death.wav", false, boar_death},
      {"forest_birds_loop.wav", true, forest_birds_loop},
      {"rain_loop.wav", true, rain_loop},
      {"desert_storm_loop.wav", true, desert_storm_loop},
      {"snow_wind_loop.wav", true, snow_wind_loop},
  };
  return sounds;
}

}  // namespace hs::soundgen
