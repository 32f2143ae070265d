#include "tools/modelgen/rifles.h"

#include <functional>

namespace hs::modelgen {
namespace {

enum class Stock { Classic, Thumbhole, Tactical, Premium };

struct RifleSheet {
  Stock stock;
  double barrel;        // length from the receiver's front
  double barrel_r;      // at the breech
  double muzzle_r;      // at the muzzle
  double scope_len, scope_r, objective_r;
  bool turrets;
  double mag_depth;     // how far the magazine hangs below the stock
  bool brake;           // a muzzle brake
  bool bipod;
  Colour wood, metal, scope, accent;
};

constexpr double kReceiverFront = 0.12;

struct RifleBuilder {
  const RifleSheet& s;
  int detail;

  Mesh body() const {
    MeshBuilder m(detail);
    const int round = m.segments(8);
    // Receiver and barrel along the bore.
    m.tube({{{0, 0.002, -0.13}, 0.017, 0.02}, {{0, 0.002, kReceiverFront}, 0.017, 0.02}}, m.segments(6), s.metal);
    const double end = kReceiverFront + s.barrel;
    m.tube({{{0, 0, kReceiverFront - 0.01}, s.barrel_r, s.barrel_r},
            {{0, 0, kReceiverFront + s.barrel * 0.3}, (s.barrel_r * 2 + s.muzzle_r) / 3, (s.barrel_r * 2 + s.muzzle_r) / 3},
            {{0, 0, end}, s.muzzle_r, s.muzzle_r}},
           round, s.metal);
    if (s.brake)
      m.tube({{{0, 0, end - 0.01}, s.muzzle_r * 1.5, s.muzzle_r * 1.5}, {{0, 0, end + 0.07}, s.muzzle_r * 1.5, s.muzzle_r * 1.5}},
             round, [&](int, int seg, int) { return seg % 2 ? s.metal : Colour::GunBlack; });
    stock(m);
    // Trigger guard and trigger.
    m.box({0, -0.058, -0.02}, {0.006, 0.004, 0.05}, s.metal);
    m.box({0, -0.045, -0.068}, {0.006, 0.015, 0.004}, s.metal);
    m.box({0, -0.045, 0.028}, {0.006, 0.015, 0.004}, s.metal);
    m.box({0, -0.04, -0.02}, {0.003, 0.012, 0.003}, s.accent);
    if (s.bipod && detail == 0)
      for (double sx : {-1.0, 1.0}) m.cone({0, -0.03, 0.36}, {sx * 0.08, -0.24, 0.42}, 0.006, 4, Colour::GunBlack);
    return m.take();
  }

  void stock(MeshBuilder& m) const {
    // Rings from the butt forward: z, centre height, half width, half height.
    struct S { double z, y, w, h; };
    std::vector<S> rings;
    switch (s.stock) {
      case Stock::Classic:
      case Stock::Premium:
        rings = {{-0.5, -0.075, 0.021, 0.062}, {-0.36, -0.06, 0.02, 0.048}, {-0.2, -0.04, 0.017, 0.03},
                 {-0.12, -0.042, 0.018, 0.035}, {0.1, -0.03, 0.02, 0.026}, {0.36, -0.025, 0.017, 0.02}};
        break;
      case Stock::Thumbhole:
        rings = {{-0.5, -0.07, 0.022, 0.066}, {-0.34, -0.06, 0.022, 0.055}, {-0.2, -0.06, 0.02, 0.05},
                 {-0.1, -0.05, 0.02, 0.04}, {0.12, -0.035, 0.022, 0.032}, {0.34, -0.03, 0.02, 0.025}};
        break;
      case Stock::Tactical:
        rings = {{-0.5, -0.06, 0.02, 0.06}, {-0.42, -0.05, 0.018, 0.04}, {-0.3, -0.035, 0.015, 0.02},
                 {-0.14, -0.03, 0.017, 0.025}, {0.12, -0.03, 0.024, 0.028}, {0.4, -0.03, 0.024, 0.028}};
        break;
    }
    std::vector<Ring> r;
    for (const S& x : rings) r.push_back({{0, x.y, x.z}, x.w, x.h});
    m.tube(r, m.segments(6), [&](int span, int seg, int segs) {
      if (s.stock == Stock::Premium && span == 3 && seg == segs / 4) return s.accent;
      return s.wood;
    });
    // The butt pad.
    const S& b = rings.front();
    m.tube({{{0, b.y, b.z - 0.018}, b.w * 1.02, b.h * 1.02}, {{0, b.y, b.z + 0.004}, b.w * 1.02, b.h * 1.02}},
           m.segments(6), Colour::GunBlack);
    if (s.stock == Stock::Tactical || s.stock == Stock::Thumbhole) {
      // A pistol grip and, on the tactical stock, a raised cheek piece.
      m.tube({{{0, -0.04, -0.1}, 0.016, 0.022}, {{0, -0.13, -0.14}, 0.015, 0.02}}, m.segments(6), s.wood, {0, 0, 1});
      if (s.stock == Stock::Tactical) m.box({0, -0.015, -0.36}, {0.014, 0.012, 0.07}, s.accent);
    }
  }

  // The bolt: a round body in the receiver and a handle to the right.
  Mesh bolt() const {
    MeshBuilder m(detail);
    m.tube({{{0, 0, -0.16}, 0.009, 0.009}, {{0, 0, 0.06}, 0.009, 0.009}}, m.segments(6), Colour::Steel);
    m.tube({{{0.008, 0, -0.09}, 0.004, 0.004}, {{0.045, -0.018, -0.1}, 0.004, 0.004}}, m.segments(4), Colour::Steel,
           {0, 0, 1});
    m.tube({{{0.042, -0.016, -0.1}, 0.008, 0.008}, {{0.052, -0.022, -0.1}, 0.009, 0.009}, {{0.06, -0.026, -0.1}, 0, 0}},
           m.segments(6), s.accent, {0, 0, 1});
    return m.take();
  }

  Mesh magazine() const {
    MeshBuilder m(detail);
    const double top = -0.035, bottom = -0.07 - s.mag_depth;
    m.box({0, (top + bottom) / 2, 0.0}, {0.014, (top - bottom) / 2, 0.04}, Colour::GunBlack, {1, 0, 0},
          normalize(V3{0, 1, -0.12}));
    m.box({0, bottom + 0.004, 0.0}, {0.015, 0.004, 0.042}, s.metal);
    return m.take();
  }

  // The scope about its own middle.
  Mesh scope() const {
    MeshBuilder m(detail);
    const double half = s.scope_len / 2, r = s.scope_r, o = s.objective_r;
    const int round = m.segments(10);
    m.tube({{{0, 0, -half}, r * 1.5, r * 1.5},
            {{0, 0, -half + 0.06}, r * 1.45, r * 1.45},
            {{0, 0, -half + 0.09}, r, r},
            {{0, 0, half - 0.1}, r, r},
            {{0, 0, half - 0.04}, o, o},
            {{0, 0, half}, o, o}},
           round, [&](int, int, int) { return s.scope; });
    // Lenses just inside both ends, facing out.
    auto lens = [&](double radius, double z, bool forward) {
      std::vector<V3> p;
      for (int i = 0; i < round; ++i) {
        const int k = forward ? i : round - 1 - i;
        const double a = (k + 0.5) * 360.0 / round;
        p.push_back({radius * cos_deg(a), radius * sin_deg(a), z});
      }
      m.polygon(p, Colour::Lens);
    };
    lens(o * 0.85, half + 0.001, true);
    lens(r * 1.3, -half - 0.001, false);
    if (s.turrets) {
      m.tube({{{0, r * 0.8, 0}, r * 0.7, r * 0.7}, {{0, r * 1.9, 0}, r * 0.7, r * 0.7}}, m.segments(6), s.accent,
             {0, 0, 1});
      m.tube({{{r * 0.8, 0, 0}, r * 0.6, r * 0.6}, {{r * 1.8, 0, 0}, r * 0.6, r * 0.6}}, m.segments(6), s.accent);
    }
    // Two mounting rings down to the receiver.
    for (double z : {-0.07, 0.07}) m.box({0, -r - 0.012, z}, {0.008, 0.014, 0.008}, Colour::GunBlack);
    return m.take();
  }
};

std::vector<RifleSheet> rifle_sheets() {
  using C = Colour;
  return {
      // The starter: walnut, a slim barrel, a small scope, a short magazine.
      {Stock::Classic, 0.56, 0.013, 0.009, 0.28, 0.012, 0.018, false, 0.0, false, false, C::Walnut, C::GunBlack,
       C::GunBlack, C::Steel},
      // Black synthetic, longer barrel, a box magazine.
      {Stock::Classic, 0.62, 0.014, 0.01, 0.32, 0.013, 0.022, false, 0.03, false, false, C::PolymerBlack, C::GunGrey,
       C::GunBlack, C::GunGrey},
      // Light laminated thumbhole with a heavy barrel and a brake.
      {Stock::Thumbhole, 0.6, 0.017, 0.016, 0.36, 0.014, 0.025, true, 0.02, true, false, C::LightWood, C::Steel,
       C::GunBlack, C::Steel},
      // Tan tactical: pistol grip, cheek piece, long magazine, big turrets.
      {Stock::Tactical, 0.68, 0.016, 0.013, 0.38, 0.015, 0.027, true, 0.06, true, false, C::PolymerTan, C::GunBlack,
       C::PolymerTan, C::GunBlack},
      // Olive varmint rifle on a bipod with a wide objective.
      {Stock::Thumbhole, 0.72, 0.018, 0.015, 0.42, 0.015, 0.032, true, 0.025, false, true, C::PolymerGreen, C::GunGrey,
       C::Olive, C::GunBlack},
      // The premium: dark walnut, brass fittings, the longest barrel.
      {Stock::Premium, 0.76, 0.015, 0.011, 0.44, 0.016, 0.03, true, 0.01, true, false, C::DarkWood, C::GunBlack,
       C::GunBlack, C::Brass},
  };
}

}  // namespace

std::vector<RifleModel> all_rifles() {
  std::vector<RifleModel> out;
  const auto list = rifle_sheets();
  for (size_t k = 0; k < list.size(); ++k) {
    const RifleSheet& s = list[k];
    RifleModel r;
    r.index = int(k);
    r.name = "Rifle" + std::to_string(k);
    r.distances = {0.0, 12.0};
    std::vector<Mesh> bolt, mag, scope;
    for (int d = 0; d < 2; ++d) {
      const RifleBuilder b{s, d * 2};
      r.body.push_back(b.body());
      bolt.push_back(b.bolt());
      mag.push_back(b.magazine());
      scope.push_back(b.scope());
    }
    const double scope_y = s.scope_r * 1.5 + 0.045;
    const double muzzle = kReceiverFront + s.barrel + (s.brake ? 0.07 : 0.0);
    r.parts = {{"BoltHandle", {0, 0, 0}, bolt},
               {"Magazine", {0, 0, 0}, mag},
               {"Scope", {0, scope_y, 0.0}, scope},
               {"Muzzle", {0, 0, muzzle}, {}},
               {"Butt", {0, -0.075, -0.51}, {}}};
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace hs::modelgen
