/*
 * Builds trees, rocks, walls and ground cover as triangle meshes, and lists the palette cells that
 * the snow and desert settings repaint. all_scenery() calls one maker per model with detail 0, 1
 * and 2; each call fills a fresh MeshBuilder and hands its mesh over with take(). Makers with
 * irregular shapes seed their own Noise with a fixed number, so a model's shape does not depend on
 * which others are built. Within a maker each draw shifts the ones after it, so the order of draws
 * is part of the shape. ground_cover() instead scatters many small pieces into meshes with a
 * single detail level.
 */
#include "tools/modelgen/scenery.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/soundgen/synth.h"

namespace hs::modelgen {
namespace {

using C = Colour;

// The foot starts 5 cm under the ground at 1.25 r, then the trunk narrows to r at 15% of its
// height and to 0.55 r at the top. The up axis is Z because the tube runs along Y, and tube()'s
// default up of Y would lie along it; the other upright tubes here pass Z for the same reason.
void trunk(MeshBuilder& m, double height, double r, Colour c) {
  m.tube({{{0, -0.05, 0}, r * 1.25, r * 1.25}, {{0, height * 0.15, 0}, r, r}, {{0, height, 0}, r * 0.55, r * 0.55}},
         m.segments(7), c, {0, 0, 1});
}

// Stacked cones; with snow the upper half of every tier is white.
Mesh pine(int detail, bool snowy) {
  MeshBuilder m(detail);
  const double h = 9.0;
  trunk(m, h * 0.45, 0.22, C::BarkBrown);
  const int tiers = detail == 2 ? 2 : 4;
  for (int t = 0; t < tiers; ++t) {
    // Each tier starts below the tip of the one before, so the cones overlap. With four tiers,
    // tier 0 runs from 1.8 to 4.68 m and tier 1 starts at 3.375 m, just above tier 0's middle ring
    // at 3.24 m. Two tiers need the longer 0.55 share to overlap: 1.8 to 6.75 m, then 4.95 to 9.9
    // m.
    const double f = double(t) / tiers;
    const double base = h * (0.2 + 0.7 * f), top = base + h * (tiers == 2 ? 0.55 : 0.32);
    const double r = 2.3 * (1.0 - 0.65 * f);
    // Span 1 is the band from 20% to 50% of the tier's height. The last tier has nothing above it,
    // so with snow all its spans turn white.
    m.tube({{{0, base, 0}, r, r},
            {{0, base + (top - base) * 0.2, 0}, r * 0.8, r * 0.8},
            {{0, (base + top) / 2, 0}, r * 0.5, r * 0.5},
            {{0, top, 0}, 0, 0}},
           m.segments(9), [&](int span, int, int) {
             // The next tier hides the upper half; snow lies on the band below it.
             if (snowy && (span == 1 || t + 1 == tiers)) return C::Snow;
             return t % 2 ? C::PineDark : C::PineGreen;
           },
           {0, 0, 1});
  }
  return m.take();
}

// A blob of leaves: a squashed, wobbly ball.
void crown(MeshBuilder& m, V3 c, double r, soundgen::Noise& noise, Colour col) {
  const int segs = m.segments(8);
  std::vector<double> bumps;
  // Sized for the full five rings, so the lookup stays in range when thin() drops some; `ring`
  // then counts the rings that are left. The number of draws depends on segs, so a later crown on
  // the same noise gets other bumps at another detail level.
  for (int i = 0; i < 5 * segs; ++i) bumps.push_back(noise.range(0.85, 1.15));
  std::vector<Ring> rings = {{c + V3{0, -r * 0.75, 0}, r * 0.45, r * 0.45}, {c + V3{0, -r * 0.3, 0}, r * 0.95, r * 0.95},
                             {c + V3{0, r * 0.2, 0}, r, r}, {c + V3{0, r * 0.6, 0}, r * 0.7, r * 0.7},
                             {c + V3{0, r * 0.85, 0}, r * 0.25, r * 0.25}};
  m.tube(m.thin(rings), segs, [&](int span, int, int) { return span >= 2 ? C::LeafLight : col; }, {0, 0, 1},
         [&](int ring, int k) { return bumps[size_t(ring * segs + k)]; });
}

Mesh broadleaf(int detail) {
  MeshBuilder m(detail);
  soundgen::Noise noise(11);
  trunk(m, 4.2, 0.26, C::BarkBrown);
  m.tube({{{0, 2.4, 0}, 0.12, 0.12}, {{1.3, 3.9, 0.3}, 0.07, 0.07}}, m.segments(5), C::BarkBrown);
  m.tube({{{0, 2.8, 0}, 0.11, 0.11}, {{-1.1, 4.1, -0.5}, 0.06, 0.06}}, m.segments(5), C::BarkBrown);
  // The main crown draws first, so leaving out the side crowns at detail 2 does not alter it. Its
  // lowest ring is at 5.4 - 0.75 * 2.4 = 3.6 m, which buries the trunk's top at 4.2 m.
  crown(m, {0, 5.4, 0}, 2.4, noise, C::LeafGreen);
  if (detail < 2) {
    crown(m, {1.5, 4.6, 0.4}, 1.5, noise, C::LeafGreen);
    crown(m, {-1.3, 4.8, -0.6}, 1.6, noise, C::LeafGreen);
  }
  return m.take();
}

Mesh dead_tree(int detail) {
  MeshBuilder m(detail);
  trunk(m, 6.5, 0.25, C::DeadWood);
  struct B { double y, angle, len, lift; };
  const B branches[] = {{2.2, 20, 2.0, 1.2}, {3.0, 150, 1.7, 1.4}, {3.8, 260, 1.6, 1.0}, {4.6, 80, 1.3, 1.1},
                        {5.3, 200, 1.0, 0.9}};
  for (size_t i = 0; i < (detail == 2 ? 3u : 5u); ++i) {
    const B& b = branches[i];
    const V3 base{0, b.y, 0};
    const V3 dir{cos_deg(b.angle), 0, sin_deg(b.angle)};
    // The middle is 55% of the way out but only 50% of the way up, so the branch bends upwards.
    // The first one leaves the trunk at 2.2 m, passes 1.1 m out at 2.8 m and ends 2 m out at 3.4
    // m.
    const V3 mid = base + dir * (b.len * 0.55) + V3{0, b.lift * 0.5, 0}, tip = base + dir * b.len + V3{0, b.lift, 0};
    m.tube({{base, 0.1, 0.1}, {mid, 0.06, 0.06}, {tip, 0, 0}}, m.segments(5), C::DeadWood);
    if (detail == 0) m.tube({{mid, 0.04, 0.04}, {mid + V3{0, 0.7, 0} + dir * 0.2, 0, 0}}, 4, C::DeadWood, {0, 0, 1});
  }
  return m.take();
}

// An acacia of the dry plains: a short trunk forking into a few limbs that
// hold one wide, flat crown.
Mesh acacia(int detail) {
  MeshBuilder m(detail);
  soundgen::Noise noise(67);
  trunk(m, 2.6, 0.2, C::BarkBrown);
  const double limbs[] = {30, 150, 270};
  for (size_t i = 0; i < (detail == 2 ? 2u : 3u); ++i) {
    const V3 dir{cos_deg(limbs[i]), 0, sin_deg(limbs[i])};
    // Limbs start 0.2 m below the trunk's top and end at 4.3 m, inside the crown's 4.1 to 5.1 m,
    // so both joints are hidden.
    m.tube({{{0, 2.4, 0}, 0.13, 0.13}, {dir * 1.6 + V3{0, 4.3, 0}, 0.07, 0.07}}, m.segments(5), C::BarkBrown);
  }
  const int segs = m.segments(10);
  std::vector<double> bumps;
  for (int k = 0; k < 4 * segs; ++k) bumps.push_back(noise.range(0.88, 1.12));
  m.tube({{{0, 4.1, 0}, 1.2, 1.2}, {{0, 4.35, 0}, 3.3, 3.0}, {{0, 4.85, 0}, 3.0, 2.8}, {{0, 5.1, 0}, 0, 0}}, segs,
         [](int span, int, int) { return span >= 2 ? C::LeafLight : C::LeafGreen; }, {0, 0, 1},
         [&](int ring, int k) { return bumps[size_t(ring * segs + k)]; });
  return m.take();
}

Mesh cactus(int detail) {
  MeshBuilder m(detail);
  const int segs = m.segments(8);
  // The tip lies a quarter of r above `top`, so a column ends slightly higher than asked: the main
  // one at 4.28 m instead of 4.2 m.
  auto column = [&](V3 base, V3 top, double r) {
    m.tube({{base, r, r}, {top - V3{0, r * 0.5, 0}, r, r}, {top, r * 0.6, r * 0.6}, {top + V3{0, r * 0.25, 0}, 0, 0}},
           segs, [&](int, int seg, int) { return seg % 2 ? C::CactusGreen : C::PineGreen; }, {0, 0, 1});
  };
  column({0, -0.05, 0}, {0, 4.2, 0}, 0.32);
  for (double sx : {-1.0, 1.0}) {
    const double y = sx < 0 ? 1.6 : 2.2;
    const V3 out{sx * 0.9, y + 0.15, 0};
    m.tube({{{0, y, 0}, 0.2, 0.2}, {out, 0.2, 0.2}}, segs, C::CactusGreen);
    // Starting 0.1 m below the end of the sideways piece closes the elbow.
    column(out - V3{0, 0.1, 0}, out + V3{0, sx < 0 ? 1.3 : 1.0, 0}, 0.2);
  }
  return m.take();
}

// A wobbly lump. Its seed makes each rock its own shape.
Mesh rock(int detail, uint64_t seed, V3 size, Colour colour) {
  MeshBuilder m(detail);
  soundgen::Noise noise(seed);
  const int segs = m.segments(9);
  std::vector<double> bumps;
  // The table has a fixed stride of 9 instead of segs, so ring 1, segment 2 reads entry 11 at each
  // detail level and the levels share their bumps. This needs segs to be at most 9; raising the
  // count above means raising the stride here and in the lookup.
  for (int i = 0; i < 6 * 9; ++i) bumps.push_back(noise.range(0.78, 1.2));
  // size.y is the full height above ground, while size.x and size.z are half widths. The boulder's
  // {2.2, 2.0, 1.8} runs from -0.2 to 2.0 m and is about 4.4 by 3.6 m at its widest, before the
  // bumps.
  const std::vector<Ring> rings = {{{0, -0.1 * size.y, 0}, 0.85 * size.x, 0.85 * size.z},
                                   {{0, 0.3 * size.y, 0}, size.x, size.z},
                                   {{0, 0.7 * size.y, 0}, 0.8 * size.x, 0.8 * size.z},
                                   {{0, 0.95 * size.y, 0}, 0.4 * size.x, 0.4 * size.z},
                                   {{0, size.y, 0}, 0, 0}};
  m.tube(m.thin(rings), segs, [colour](int, int, int) { return colour; }, {0, 0, 1},
         [&](int ring, int k) { return bumps[size_t(ring * 9 + k)]; });
  return m.take();
}

// A stretch of rock wall, 10 m along X, with a jagged face and top.
Mesh cliff(int detail) {
  MeshBuilder m(detail);
  soundgen::Noise noise(29);
  const int segs = m.segments(10);
  const int count = detail == 0 ? 9 : detail == 1 ? 6 : 4;
  std::vector<Ring> rings;
  std::vector<double> bumps;
  for (int i = 0; i < count; ++i) {
    const double x = -5.0 + 10.0 * i / (count - 1);
    const double h = (i == 0 || i == count - 1) ? 2.5 : noise.range(5.0, 7.0);
    // Centre and half height are chosen so that the ring reaches from 0.4 m below ground up to h:
    // for h = 6 the centre is 2.8 and the half height 3.2.
    rings.push_back({{x, h * 0.5 - 0.2, 0}, noise.range(1.4, 2.0), h * 0.5 + 0.2});
    for (int k = 0; k < segs; ++k) bumps.push_back(noise.range(0.85, 1.12));
  }
  m.tube(rings, segs, [&](int span, int seg, int) { return (span + seg) % 3 ? C::RockGrey : C::RockDark; }, {0, 1, 0},
         [&](int ring, int k) {
           // The foot stays whole, just under the ground.
           if (sin_deg((k + 0.5) * 360.0 / segs) < -0.7) return 1.0;
           return bumps[size_t(ring * segs + k)];
         });
  return m.take();
}

// A low, wide bush: two or three leaf blobs on the ground.
Mesh bush(int detail) {
  MeshBuilder m(detail);
  soundgen::Noise noise(41);
  crown(m, {0, 0.55, 0}, 0.8, noise, C::PineDark);
  if (detail < 2) crown(m, {0.7, 0.4, 0.3}, 0.55, noise, C::LeafGreen);
  if (detail == 0) crown(m, {-0.6, 0.38, -0.25}, 0.5, noise, C::LeafGreen);
  return m.take();
}

// A ruined dry-stone wall, 6 m along X: courses of uneven blocks, broken
// lower towards one end.
Mesh wall(int detail) {
  MeshBuilder m(detail);
  soundgen::Noise noise(53);
  const int courses = detail == 2 ? 2 : 3;
  const int blocks = detail == 0 ? 8 : detail == 1 ? 5 : 3;
  for (int c = 0; c < courses; ++c) {
    const double y = 0.2 + c * 0.48;  // the lowest course sits a little in the ground
    // Only the top course is shortened, from 8 blocks to 6 at detail 0. Block length still comes
    // from the full count, so the gap falls at the +X end.
    const int n = blocks - (c == courses - 1 ? blocks / 3 : 0);
    const double len = 6.0 / blocks;
    for (int b = 0; b < n; ++b) {
      // Odd courses shift by 0.3 of a block so that the joints do not line up.
      const double x = -3.0 + len * (b + 0.5) + (c % 2) * len * 0.3;
      const V3 half{len * 0.48, noise.range(0.21, 0.26), noise.range(0.3, 0.36)};
      m.box({x, y, noise.range(-0.04, 0.04)}, half, (b + c) % 3 ? C::RockGrey : C::RockDark);
    }
  }
  return m.take();
}

// A pipeline section, 8 m along X at waist height, on two trestles.
Mesh pipe(int detail) {
  MeshBuilder m(detail);
  const int segs = m.segments(10);
  m.tube({{{-4.0, 1.1, 0}, 0.3, 0.3}, {{4.0, 1.1, 0}, 0.3, 0.3}}, segs, C::GunGrey, {0, 1, 0});
  for (double x : {-3.95, 3.95}) m.tube({{{x, 1.1, 0}, 0.36, 0.36}, {{x + 0.1, 1.1, 0}, 0.36, 0.36}}, segs, C::Steel);
  for (double x : {-2.5, 2.5}) {
    m.box({x, 0.4, 0}, {0.08, 0.42, 0.45}, C::BarkBrown);
    // The beam's top is at 0.84 m and the pipe's underside at 0.8 m, so the pipe sinks 4 cm into
    // it and no gap shows.
    m.box({x, 0.78, 0}, {0.1, 0.06, 0.5}, C::BarkBrown);
  }
  return m.take();
}

// Ground cover round the hunter's stand: `make` places one piece at a
// spot, as many as fit a disc of `radius` metres, dense within a few metres
// and thinning outwards, so that the ground near the hunter has grain and
// the far field stays clear.
Mesh cover(uint64_t seed, double radius, int count, const std::function<void(MeshBuilder&, V3, soundgen::Noise&)>& make) {
  MeshBuilder m(0);
  soundgen::Noise noise(seed);
  // The cap on tries ends the loop even when many spots are refused, so `count` is an upper limit
  // and not a promise.
  for (int placed = 0, tries = 0; placed < count && tries < count * 20; ++tries) {
    // The square root spreads spots evenly by area; without it they would crowd the middle. A draw
    // of 0.25 gives half the radius.
    const double r = radius * std::sqrt(noise.uniform()), a = noise.range(0.0, 360.0);
    // Within 6 m each spot is kept. Beyond that the chance falls in a straight line to a floor of
    // 0.12: for a radius of 28 m it is 0.5 at 17 m.
    const double keep = r < 6.0 ? 1.0 : std::max(0.12, 1.0 - (r - 6.0) / (radius - 6.0));
    if (noise.uniform() > keep) continue;
    make(m, {r * cos_deg(a), 0.0, r * sin_deg(a)}, noise);
    ++placed;
  }
  return m.take();
}

// A tuft of three blades, leaning out.
void tuft(MeshBuilder& m, V3 at, soundgen::Noise& noise) {
  const double h = noise.range(0.22, 0.42);
  for (int b = 0; b < 3; ++b) {
    const double a = noise.range(0.0, 360.0) + b * 120.0;
    const V3 side{cos_deg(a) * 0.035, 0, sin_deg(a) * 0.035};
    // The blade leans at right angles to its base edge, by 0.35 of its height: a 0.4 m blade tips
    // 0.14 m outwards.
    const V3 lean{cos_deg(a + 90) * h * 0.35, h, sin_deg(a + 90) * h * 0.35};
    m.leaf({at - side, at + side, at + lean}, b == 1 ? C::LeafLight : C::LeafGreen);
  }
}

// A pebble: a squat, many-sided lump.
void pebble(MeshBuilder& m, V3 at, soundgen::Noise& noise) {
  const double w = noise.range(0.05, 0.14);
  // Drawn one by one, in this order: in one call's arguments the order
  // would be the compiler's.
  const C colour = noise.uniform() < 0.5 ? C::RockGrey : C::Sand;
  const double squat = noise.range(0.7, 1.0);
  m.tube({{at + V3{0, -0.02, 0}, w, w * squat}, {at + V3{0, w * 0.5, 0}, w * 0.8, w * 0.6},
          {at + V3{0, w * 0.8, 0}, 0, 0}},
         4, colour, {0, 0, 1});
}

// A clump of snow: a low, rounded drift.
void clump(MeshBuilder& m, V3 at, soundgen::Noise& noise) {
  const double w = noise.range(0.12, 0.3);
  m.tube({{at + V3{0, -0.03, 0}, w, w * noise.range(0.6, 0.9)}, {at + V3{0, w * 0.3, 0}, w * 0.7, w * 0.5},
          {at + V3{0, w * 0.45, 0}, 0, 0}},
         5, C::Snow, {0, 0, 1});
}

}  // namespace

std::vector<SceneryModel> ground_cover() {
  std::vector<SceneryModel> out;
  auto add = [&](std::string file, const Mesh& mesh) {
    SceneryModel s{"", std::move(file), {mesh}, {0.0}, 0.0, 0.0};
    out.push_back(std::move(s));
  };
  add("grass_tufts", cover(71, 28.0, 800, tuft));
  add("pebbles", cover(73, 28.0, 360, pebble));
  add("snow_clumps", cover(79, 28.0, 300, clump));
  return out;
}

std::vector<CellChange> environment_palette(const std::string& environment) {
  // Cells not listed keep their usual colour, and a name other than the two here gives an empty
  // list. A repainted cell changes each shape that uses it: BarkBrown also colours the pipe's
  // trestles, and PineDark the main blob of the bush.
  if (environment == "snow")
    return {{C::PineGreen, {58, 88, 76}},    {C::PineDark, {226, 232, 240}}, {C::LeafGreen, {206, 216, 226}},
            {C::LeafLight, {236, 240, 246}}, {C::CactusGreen, {200, 210, 216}}, {C::RockGrey, {168, 172, 180}},
            {C::RockDark, {122, 126, 134}},  {C::Sand, {230, 234, 240}},      {C::DeadWood, {110, 100, 92}},
            {C::BarkBrown, {84, 66, 52}}};
  if (environment == "desert")
    return {{C::PineGreen, {122, 118, 70}}, {C::PineDark, {98, 92, 58}},  {C::LeafGreen, {148, 136, 78}},
            {C::LeafLight, {176, 160, 96}}, {C::RockGrey, {184, 148, 106}}, {C::RockDark, {148, 114, 80}},
            {C::Snow, {214, 186, 138}},     {C::BarkBrown, {128, 98, 68}}, {C::DeadWood, {160, 138, 108}}};
  return {};
}

std::vector<SceneryModel> all_scenery() {
  std::vector<SceneryModel> out;
  auto add = [&](std::string name, std::string file, double d1, const std::function<Mesh(int)>& make, double trunk_r,
                 double trunk_h) {
    // The levels start at 0, d1 and three times d1, so the pine changes at 40 and 120 m.
    SceneryModel s{std::move(name), std::move(file), {}, {0.0, d1, d1 * 3.0}, trunk_r, trunk_h};
    for (int d = 0; d < 3; ++d) s.lods.push_back(make(d));
    out.push_back(std::move(s));
  };
  // The last two numbers are written separately from the meshes, so changing a maker's trunk means
  // changing them too: the acacia's trunk of radius 0.2 and height 2.6 is listed as 0.22 and 2.6.
  add("Pine", "pine", 40, [](int d) { return pine(d, false); }, 0.25, 4.0);
  add("SnowyPine", "snowy_pine", 40, [](int d) { return pine(d, true); }, 0.25, 4.0);
  add("Broadleaf", "broadleaf", 40, broadleaf, 0.28, 4.0);
  add("DeadTree", "dead_tree", 35, dead_tree, 0.26, 6.0);
  add("Cactus", "cactus", 30, cactus, 0.33, 4.2);
  add("Acacia", "acacia", 40, acacia, 0.22, 2.6);
  add("Rock", "rock", 25, [](int d) { return rock(d, 5, {0.9, 0.8, 0.7}, C::RockGrey); }, 0, 0);
  add("Boulder", "boulder", 45, [](int d) { return rock(d, 17, {2.2, 2.0, 1.8}, C::RockDark); }, 0, 0);
  add("DesertRock", "desert_rock", 30, [](int d) { return rock(d, 23, {1.4, 1.0, 1.2}, C::Sand); }, 0, 0);
  add("Cliff", "cliff", 80, cliff, 0, 0);
  add("Bush", "bush", 25, bush, 0, 0);
  add("Wall", "wall", 40, wall, 0, 0);
  add("Pipe", "pipe", 40, pipe, 0, 0);
  return out;
}

}  // namespace hs::modelgen
