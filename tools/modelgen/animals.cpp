/*
 * Builds every animal from a row of proportions: a skeleton, three meshes of falling detail, hit
 * zones, a dead pose and a set of clips. animal_kinds holds the rows and make turns one row into
 * one model. AnimalBuilder works out the joint points (hips, knees, neck ends, head frame) once in
 * its constructor and small helpers, and AnimalRig reads the same points, so bones, zones and mesh
 * agree without a second set of numbers. The order in make matters: meshes need the bone indices,
 * the dead pose needs the finest mesh to find the ground, and the clips need both. Mesh space has
 * y up, z forward and x to the animal's right, with the feet at y = 0.
 */
#include "tools/modelgen/animals.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace hs::modelgen {
namespace {

// Pointed and Round share one branch of AnimalBuilder::ears and differ in its numbers; Floppy and
// Big have branches of their own. Pointed comes first, so a row that sets no ears gets it.
enum class Ears { Pointed, Round, Floppy, Big };
enum class Tail { Thin, Bushy, Tuft, Curly, Stub };

// Bits that a row joins with | and has() tests. Some add a part in build(), such as kHorns; others
// change colours or ring counts inside the common parts, as kStripes does in the torso, legs, neck
// and head.
enum Feature : unsigned {
  kAntlers = 1u << 0,
  kBigTusks = 1u << 1,
  kSmallTusks = 1u << 2,
  kTrunk = 1u << 3,
  kHorns = 1u << 4,
  kMane = 1u << 5,
  kStripes = 1u << 6,
  kBristles = 1u << 7,
  kRidge = 1u << 8,  // a short standing mane along the neck
  kDarkBack = 1u << 9,
  kSnoutDisk = 1u << 10,
  kRumpPatch = 1u << 11,
};

// Proportions in metres; widths and heights are full sizes.
struct AnimalKind {
  // animal_kinds fills name, file, len, wid, hgt and body_y by position, so these six must stay
  // first and in this order. Members after them are set by name; those left out take their default
  // here, or zero where none is written.
  std::string name, file;
  // body_y is the height of the torso's middle, not of its back or belly. The stag, with hgt 0.66
  // and body_y 1.1, has its back near 1.43 and its belly near 0.77.
  double len, wid, hgt, body_y;  // torso
  double front = 1.0, rear = 1.0;  // torso bulk at the shoulders and the hips
  double hump = 0.0;               // extra height over the shoulders, share of hgt
  double leg_r, thigh_r;
  // The stag's hips lie at 0.6 * 0.44 / 2 = 0.132 m to each side of the middle.
  double leg_x = 0.6;              // share of the half width
  double leg_fz = 0.34, leg_bz = -0.34;  // share of the length
  double neck_pitch, neck_len, neck_r0, neck_r1;
  double head_len, head_w, head_h, snout, head_pitch;
  Ears ears;
  double ear_len, ear_w;
  Tail tail;
  double tail_len, tail_r, tail_droop;
  // mark is the one contrast colour, shared by stripes, dark back, ridge, mane, bristles, tail
  // tuft and the tip of a bushy tail. Changing it for one of them changes the others the animal
  // has.
  Colour body, belly, legs, head, hoof, mark;
  Colour nose = Colour::Nose;
  unsigned features = 0;
  double head_roll_dead = 20.0;  // how far the head turns flat when lying
};

struct Parts {
  // Bone indices into the animal's skeleton. trunk and trunk_tip stay -1 for animals without
  // kTrunk, so test them before use.
  int root, spine, neck, head, ear_l, ear_r, tail, trunk = -1, trunk_tip = -1;
  int leg[4], shin[4];  // FL, FR, BL, BR
};

// The same order as Parts::leg. The geometry counts on it: i < 2 means a front leg and an odd i
// means the right side.
const char* const kLegNames[4] = {"FL", "FR", "BL", "BR"};

bool has(const AnimalKind& s, unsigned f) { return (s.features & f) != 0; }

// Height of a face's middle on a tube ring: -1 bottom, 1 top.
double face_height(int segment, int segments) { return sin_deg(double(segment + 1) * 360.0 / segments); }

// Points of the head in mesh space.
struct HeadFrame {
  // axis, up and side are unit vectors at right angles, so shares of the head's sizes can be added
  // along them independently.
  V3 top;   // the neck's end, where the head bone sits
  V3 axis;  // back of the head to the nose
  V3 up;
  V3 side;  // to the animal's right
  // Turns shares of the head into a point: along runs from 0 at the neck's end to 1 at the nose,
  // and the other two run from -1 to 1 across the full height and width. For the stag, at(0.5, 1,
  // 0) lies 0.23 m along the axis and 0.1 m up from it. Negative or larger shares are allowed and
  // reach past the head.
  V3 at(double along, double up_share, double side_share, const AnimalKind& s) const {
    return top + axis * (s.head_len * along) + up * (s.head_h * 0.5 * up_share) +
           side * (s.head_w * 0.5 * side_share);
  }
};

// Makes one mesh at one level of detail. The constructor fixes the neck and head points without
// adding geometry, which lets AnimalRig create a builder just to read points from it.
class AnimalBuilder {
 public:
  AnimalBuilder(const AnimalKind& s, const Parts& p, int detail) : s_(s), p_(p), m_(detail) {
    // Pitch 0 points the neck straight ahead and 90 straight up.
    neck_dir_ = {0, sin_deg(s.neck_pitch), cos_deg(s.neck_pitch)};
    // The neck starts inside the torso, a tenth of the length short of the chest. For the stag
    // that is y = 1.1 + 0.66 * 0.18 = 1.219 and z = 0.62.
    neck_base_ = {0, s.body_y + s.hgt * 0.18, s.len * 0.4};
    neck_top_ = neck_base_ + neck_dir_ * s.neck_len;
    h_.top = neck_top_;
    // A positive head pitch tips the nose down, opposite to the neck's pitch; up turns with it to
    // stay at right angles.
    h_.axis = {0, -sin_deg(s.head_pitch), cos_deg(s.head_pitch)};
    h_.up = {0, cos_deg(s.head_pitch), sin_deg(s.head_pitch)};
    h_.side = {1, 0, 0};
  }

  // Each part method picks its bone with set_bone before it adds geometry, and a few switch bones
  // midway, so a new part must pick its own rather than inherit whatever the last part left.
  // take() hands the mesh over at the end; make uses a fresh builder for each mesh.
  Mesh build() {
    torso();
    for (int i = 0; i < 4; ++i) leg(i);
    neck();
    head();
    ears();
    tail();
    if (has(s_, kAntlers)) antlers();
    if (has(s_, kBigTusks)) big_tusks();
    if (has(s_, kSmallTusks)) small_tusks();
    if (has(s_, kTrunk)) trunk();
    if (has(s_, kHorns)) horns();
    if (has(s_, kMane)) mane();
    if (has(s_, kBristles)) bristles();
    return m_.take();
  }

 private:
  // Detail 0 is the finest level, 2 the coarsest.
  bool fine() const { return m_.detail() == 0; }

  // Gives the share of full thickness: 1 in the middle, 0.4 at both ends, so the torso ends blunt
  // instead of in a point. The cube keeps it thick for most of the way: u = 0.25 still gives about
  // 0.96, and u = 0.4 about 0.82. The max keeps the root's argument from going negative.
  // bristles() uses it too.
  double taper(double u) const {  // u in [-0.5, 0.5] along the torso
    const double a = std::abs(u) * 2.0;
    return std::sqrt(std::max(0.0, 1.0 - a * a * a)) * 0.6 + 0.4;
  }

  void torso() {
    m_.set_bone(p_.spine);
    // Stripes are painted one span at a time, so a striped torso needs more rings: 15 rings give
    // 14 bands.
    const int count = has(s_, kStripes) ? 15 : 9;
    std::vector<Ring> rings;
    for (int i = 0; i < count; ++i) {
      const double u = -0.5 + double(i) / (count - 1);
      // Goes straight from rear at the tail end (u = -0.5) to front at the chest (u = 0.5).
      const double bulk = s_.rear + (s_.front - s_.rear) * (u + 0.5);
      const double t = taper(u);
      // The hump is a parabola with its peak at u = 0.28 that reaches zero at 0.08 and 0.48; the
      // max cuts it off beyond.
      const double d = (u - 0.28) / 0.2;
      const double bump = s_.hump * std::max(0.0, 1.0 - d * d);
      // Where the torso is at full thickness, the centre rises by as much as the half height
      // grows, so the back goes up while the belly keeps its level. At the peak of the bear's
      // hump, 0.16 lifts the centre by 0.85 * 0.16 / 2 = 0.068 m.
      rings.push_back({{0, s_.body_y + s_.hgt * bump * 0.5, s_.len * u}, s_.wid * 0.5 * t * bulk,
                       s_.hgt * 0.5 * t * bulk * (1.0 + bump)});
    }
    rings = m_.thin(rings);
    m_.tube(rings, m_.segments(10), [&](int span, int seg, int segs) {
      // The order of the tests decides which colour wins: stripes, belly, dark back, rump. With
      // ten faces round the ring the heights are about 0.59, 0.95, 0.95, 0.59, 0 and their
      // negatives, so -0.6 picks the two lowest faces and 0.55 the four highest.
      const double hgt = face_height(seg, segs);
      if (has(s_, kStripes) && hgt > -0.6) return span % 2 ? s_.mark : s_.body;
      if (hgt < -0.6) return s_.belly;
      if (has(s_, kDarkBack) && hgt > 0.55) return s_.mark;
      // Span 0 is the hindmost one, since the rings run from tail to chest.
      if (has(s_, kRumpPatch) && span == 0) return s_.belly;
      return s_.body;
    });
  }

  // The top joint of leg i, slightly below the torso's middle. It is the pivot of the leg bone as
  // well as a point of the mesh, and animal_clips repeats its height as leg_len; change them
  // together.
  V3 hip(int i) const {
    const double x = (i % 2 ? 1.0 : -1.0) * s_.leg_x * s_.wid * 0.5;
    const double z = (i < 2 ? s_.leg_fz : s_.leg_bz) * s_.len;
    return {x, s_.body_y - s_.hgt * 0.1, z};
  }
  // A front knee hangs straight below its hip at 45% of the hip's height. A rear one sits at half
  // height and further back: for the stag, 0.517 m up and 0.093 m behind the hip.
  V3 knee(int i) const {
    const V3 h = hip(i);
    const bool front = i < 2;
    return {h.x, h.y * (front ? 0.45 : 0.5), h.z + (front ? 0.0 : -0.09 * h.y)};
  }

  void leg(int i) {
    const V3 h = hip(i), k = knee(i);
    const bool front = i < 2;
    // The rear foot comes down slightly ahead of its hip while the knee is behind it, which gives
    // the hind leg its bend.
    const V3 foot{h.x, 0.0, h.z + (front ? 0.0 : 0.02 * h.y)};
    // The floor of 0.03 m matters for thin legs: the fox's 0.017 * 0.9 would give a hoof of about
    // 0.015 m.
    const double hoof_h = std::max(0.03, s_.leg_r * 0.9);
    const V3 down = normalize(k - h);
    m_.set_bone(p_.leg[i]);
    // The first ring lies well inside the torso and the last runs past the knee, while the shin
    // below starts above the knee. These overlaps keep the joints closed when the leg swings and
    // folds.
    std::vector<Ring> upper = {
        {h + V3{0, s_.hgt * 0.22, 0}, s_.thigh_r * 0.9, s_.thigh_r * 1.2},
        {h, s_.thigh_r, s_.thigh_r * 1.25},
        {lerp(h, k, 0.55), s_.leg_r * 1.35, s_.leg_r * 1.5},
        {k + down * (s_.leg_r * 0.6), s_.leg_r * 1.15, s_.leg_r * 1.2}};
    auto leg_paint = [&](Colour base) {
      // base is captured by value because the returned painter outlives leg_paint's parameter; a
      // reference would dangle by the time tube calls it.
      return [&, base](int span, int, int) {
        if (has(s_, kStripes)) return span % 2 ? s_.mark : base;
        return base;
      };
    };
    // Coarser meshes leave out the ring at the hip.
    m_.tube(fine() ? upper : std::vector<Ring>{upper[0], upper[2], upper[3]}, m_.segments(6),
            leg_paint(s_.body), V3{0, 0, 1});
    m_.set_bone(p_.shin[i]);
    std::vector<Ring> lower;
    // Five bands on a striped shin in the finest mesh; two spans are enough otherwise, since the
    // shin is nearly straight.
    const int count = has(s_, kStripes) && fine() ? 6 : 3;
    for (int r = 0; r < count; ++r) {
      const double t = double(r) / (count - 1);
      // The shin stops hoof_h above the ground, inside the top of the hoof, which itself reaches
      // down to y = 0.
      const V3 c = lerp(k - down * (s_.leg_r * 0.3), foot + V3{0, hoof_h, 0}, t);
      const double rad = s_.leg_r * (1.1 - 0.25 * t);
      lower.push_back({c, rad, rad});
    }
    m_.tube(lower, m_.segments(6), leg_paint(s_.legs), V3{0, 0, 1});
    // Hoof or paw, a little forward of the leg.
    const double fr = s_.leg_r * 1.05;
    const V3 toe = foot + V3{0, 0, fr * 0.2};
    m_.tube({{toe + V3{0, hoof_h * 1.1, 0}, fr * 0.95, fr * 0.95}, {toe, fr * 1.1, fr * 1.25}},
            m_.segments(6), s_.hoof, V3{0, 0, 1});
  }

  void neck() {
    m_.set_bone(p_.neck);
    std::vector<Ring> rings;
    const int count = has(s_, kStripes) && fine() ? 7 : 4;
    for (int r = 0; r < count; ++r) {
      const double t = double(r) / (count - 1);
      // Both ends run past the neck's joints, back into the torso and on into the head, so turning
      // either bone opens no gap.
      const V3 c = lerp(neck_base_ - neck_dir_ * (s_.neck_r0 * 0.9), neck_top_ + neck_dir_ * (s_.neck_r1 * 0.2), t);
      const double rad = s_.neck_r0 + (s_.neck_r1 - s_.neck_r0) * t;
      rings.push_back({c, rad * 0.8, rad});
    }
    m_.tube(rings, m_.segments(6), [&](int span, int seg, int segs) {
      if (has(s_, kStripes)) return span % 2 ? s_.mark : s_.body;
      return face_height(seg, segs) < -0.5 ? s_.belly : s_.body;
    });
    if (has(s_, kRidge)) {
      // The direction out of the nape: straight up for a level neck, leaning backwards as the neck
      // rises. It is at right angles to the neck, so the ridge lies along it.
      const V3 up = normalize(cross(neck_dir_, V3{1, 0, 0}));
      const V3 a = neck_base_ + up * (s_.neck_r0 * 0.85), b = neck_top_ + up * (s_.neck_r1 * 1.0);
      m_.box(lerp(a, b, 0.5) + up * 0.04, {0.025, 0.06, length(b - a) * 0.5}, s_.mark, {1, 0, 0}, up);
    }
  }

  void head() {
    m_.set_bone(p_.head);
    // snout scales the nose end against the full head. At 1, as for the hippo, the head keeps its
    // full width almost to the nose; at 0.32, as for the fox, it narrows to about a third.
    const double sn = s_.snout;
    std::vector<Ring> rings = {
        {h_.at(-0.12, 0.05, 0, s_), s_.head_w * 0.32, s_.head_h * 0.35},
        {h_.at(0.12, 0.1, 0, s_), s_.head_w * 0.5, s_.head_h * 0.5},
        {h_.at(0.45, 0.0, 0, s_), s_.head_w * 0.5 * (0.55 + 0.45 * sn), s_.head_h * 0.5 * (0.6 + 0.4 * sn)},
        {h_.at(0.92, -0.15, 0, s_), s_.head_w * 0.5 * sn, s_.head_h * 0.5 * sn},
        {h_.at(1.0, -0.15, 0, s_), s_.head_w * 0.5 * sn * 0.85, s_.head_h * 0.5 * sn * 0.85}};
    // Removes the middle ring at 0.45, so the slope from brow to nose becomes one span. This must
    // come before last is worked out.
    if (!fine()) rings.erase(rings.begin() + 2);
    const Colour nose = s_.nose;
    // n rings make n - 1 spans, so the last span has index n - 2: 3 with five rings, 2 with four.
    // That short span at the tip gets the nose colour at each level of detail.
    const int last = int(rings.size()) - 2;
    m_.tube(rings, m_.segments(6), [&](int span, int seg, int segs) {
      if (span == last) return nose;
      // Alternate faces, not alternate spans, so the stripes run along the head instead of round
      // it.
      if (has(s_, kStripes) && span >= 1 && seg % 2 == 0) return s_.mark;
      return face_height(seg, segs) < -0.6 ? s_.belly : s_.head;
    }, h_.up);
    if (m_.detail() < 2) {
      for (double sx : {-1.0, 1.0}) {
        const V3 eye = h_.at(0.3, 0.35, sx * 0.88, s_);
        // Eyes are at least 0.012 m in size, which small heads need: the fox's 0.12 * 0.07 is just
        // 0.0084.
        const double e = std::max(0.012, s_.head_w * 0.07);
        m_.box(eye, {e * 0.5, e, e}, Colour::Eye, h_.side, h_.up);
      }
    }
  }

  // Where the ear joins the head, and the pivot AnimalRig gives the ear bone; sx is -1 for the
  // left and 1 for the right.
  V3 ear_base(double sx) const { return h_.at(0.05, 0.8, sx * 0.55, s_); }

  void ears() {
    for (double sx : {-1.0, 1.0}) {
      m_.set_bone(sx < 0 ? p_.ear_l : p_.ear_r);
      const V3 base = ear_base(sx);
      const double l = s_.ear_len, w = s_.ear_w;
      switch (s_.ears) {
        case Ears::Pointed:
        case Ears::Round: {
          const V3 dir = normalize(h_.up * 1.0 + V3{sx * 0.45, 0, 0} - h_.axis * 0.25);
          const bool round = s_.ears == Ears::Round;
          // Starts a little below the base, inside the head. A pointed ear closes to nothing at
          // its full length, while a round one ends at 0.85 of it with a quarter of the width
          // left.
          m_.tube({{base - dir * (l * 0.15), w * 0.5, w * 0.16},
                   {base + dir * (l * (round ? 0.45 : 0.4)), w * (round ? 0.55 : 0.5), w * 0.14},
                   {base + dir * (l * (round ? 0.85 : 1.0)), round ? w * 0.25 : 0.0, round ? w * 0.1 : 0.0}},
                  m_.segments(4), s_.head, h_.axis);
          break;
        }
        case Ears::Floppy: {
          const V3 dir = normalize(h_.axis * 0.8 + V3{sx * 0.6, 0, 0} + h_.up * 0.1);
          m_.tube({{base, w * 0.45, w * 0.12}, {base + dir * (l * 0.5), w * 0.5, w * 0.1}, {base + dir * l, 0, 0}},
                  m_.segments(4), s_.head, h_.up);
          break;
        }
        case Ears::Big: {
          // A wide flap hanging behind the head's side.
          const V3 b = h_.at(0.15, 0.4, sx * 0.9, s_);
          const V3 back = V3{0, 0, -1}, dn = V3{0, -1, 0}, out{sx, 0, 0};
          std::vector<V3> flap = {b + dn * (l * 0.05),
                                  b + back * (w * 0.35) + V3{0, l * 0.25, 0} + out * 0.12,
                                  b + back * (w * 0.9) + V3{0, l * 0.1, 0} + out * 0.35,
                                  b + back * (w * 1.0) + dn * (l * 0.45) + out * 0.4,
                                  b + back * (w * 0.6) + dn * (l * 0.9) + out * 0.3,
                                  b + back * (w * 0.2) + dn * (l * 0.7) + out * 0.12};
          // Mirroring the outline to the other side turns its winding round; reversing the points
          // turns it back, so both flaps face the same way.
          if (sx > 0) std::reverse(flap.begin(), flap.end());
          m_.leaf(flap, s_.head);
          break;
        }
      }
    }
  }

  // Lies just inside the torso, which ends at half the length, so the tail's root is covered. It
  // is the tail bone's pivot too.
  V3 tail_base() const { return {0, s_.body_y + s_.hgt * 0.22, -s_.len * 0.47}; }

  void tail() {
    m_.set_bone(p_.tail);
    const V3 base = tail_base();
    // A droop of 0 points straight back, 90 straight down.
    const V3 dir{0, -sin_deg(s_.tail_droop), -cos_deg(s_.tail_droop)};
    const double l = s_.tail_len, r = s_.tail_r;
    const int segs = m_.segments(5);
    switch (s_.tail) {
      case Tail::Thin:
        m_.tube({{base + dir * (-r), r, r}, {base + dir * (l * 0.5), r * 0.8, r * 0.8}, {base + dir * l, 0, 0}},
                segs, s_.body);
        break;
      case Tail::Stub:
        // The closing point lies at 1.2 times tail_len, so the stag's 0.12 m tail really ends at
        // 0.144 m.
        m_.tube({{base + dir * (-r), r, r}, {base + dir * l, r * 0.6, r * 0.6}, {base + dir * (l * 1.2), 0, 0}}, segs,
                s_.body);
        break;
      case Tail::Bushy: {
        const V3 end = base + dir * l;
        // Span 3 runs from 0.88 of the length to the end and is painted in mark: for the fox, the
        // last 0.055 m or so.
        m_.tube({{base - dir * r, r * 0.7, r * 0.7},
                 {base + dir * (l * 0.35), r * 1.6, r * 1.7},
                 {base + dir * (l * 0.75), r * 1.5, r * 1.5},
                 {base + dir * (l * 0.88), r * 1.1, r * 1.1},
                 {end, 0, 0}},
                segs, [&](int span, int, int) { return span >= 3 ? s_.mark : s_.body; });
        break;
      }
      case Tail::Tuft: {
        const V3 end = base + dir * l;
        m_.tube({{base - dir * r, r, r}, {base + dir * (l * 0.8), r * 0.7, r * 0.7}, {end, r * 0.7, r * 0.7}}, segs,
                s_.body);
        // The tuft starts within the tail and reaches five tail radii beyond tail_len: 0.15 m more
        // for the lion.
        m_.tube({{end - dir * (r * 0.5), r * 0.9, r * 0.9}, {end + dir * (r * 2.0), r * 1.9, r * 1.9},
                 {end + dir * (r * 5.0), 0, 0}},
                segs, s_.mark);
        break;
      }
      case Tail::Curly: {
        std::vector<Ring> rings;
        // Seven points along 300 degrees of a loop, or four when coarse. The loop starts exactly
        // at the base, drifts backwards and thins to half its thickness. It takes its shape from
        // these sums and not from tail_droop. The divisions by n - 1 are done in double, because a
        // double stands to the left of i.
        const int n = fine() ? 7 : 4;
        for (int i = 0; i < n; ++i) {
          const double a = double(i) / (n - 1) * 300.0;
          rings.push_back({base + V3{sin_deg(a) * l * 0.25, (cos_deg(a) - 1.0) * l * 0.25 + l * 0.1 * i / (n - 1),
                                     -l * 0.35 * double(i) / (n - 1)},
                           r * (1.0 - 0.5 * i / (n - 1)), r * (1.0 - 0.5 * i / (n - 1))});
        }
        m_.tube(rings, segs, s_.body, V3{0, 0, 1});
        break;
      }
    }
  }

  // A tube through pts that thins from r0 towards r1 and closes to a point at the last one, so r1
  // itself is not reached. The antler's main beam, five points from 0.035 to 0.02, gets 0.035,
  // 0.031, 0.0275, 0.024 and 0. With two points r1 has no effect.
  void branch(const std::vector<V3>& pts, double r0, double r1, Colour c) {
    std::vector<Ring> rings;
    for (size_t i = 0; i < pts.size(); ++i) {
      const double t = pts.size() > 1 ? double(i) / double(pts.size() - 1) : 0.0;
      const double r = i + 1 == pts.size() ? 0.0 : r0 + (r1 - r0) * t;
      rings.push_back({pts[i], r, r});
    }
    m_.tube(rings, m_.segments(4), c, V3{0, 0, 1});
  }

  void antlers() {
    m_.set_bone(p_.head);
    // Antlers and tusks are given in metres along the mesh axes, not as shares of the head, so
    // they neither grow with the animal nor lean with head_pitch. Each of these features is used
    // by one kind; giving it to an animal of another size needs new numbers.
    const double S = 0.95;
    for (double sx : {-1.0, 1.0}) {
      const V3 b = h_.at(0.12, 0.8, sx * 0.35, s_);
      auto at = [&](double x, double y, double z) { return b + V3{sx * x * S, y * S, z * S}; };
      const V3 p1 = at(0.1, 0.18, -0.04), p2 = at(0.2, 0.42, -0.12), p3 = at(0.28, 0.62, -0.1), p4 = at(0.3, 0.8, 0.0);
      branch({b, p1, p2, p3, p4}, 0.035, 0.02, Colour::Antler);
      branch({p1, p1 + V3{sx * 0.02, 0.06, 0.2} * S}, 0.022, 0.02, Colour::Antler);
      branch({p2, p2 + V3{sx * 0.04, 0.16, 0.17} * S}, 0.02, 0.018, Colour::Antler);
      // The two upper tines are left out of the coarsest mesh.
      if (m_.detail() < 2) {
        branch({p3, p3 + V3{sx * 0.1, 0.18, 0.1} * S}, 0.018, 0.016, Colour::Antler);
        branch({p4 - (p4 - p3) * 0.2, p4 + V3{sx * -0.06, 0.16, -0.06} * S}, 0.016, 0.014, Colour::Antler);
      }
    }
  }

  void big_tusks() {
    m_.set_bone(p_.head);
    for (double sx : {-1.0, 1.0}) {
      const V3 b = h_.at(0.75, -0.5, sx * 0.45, s_);
      branch({b, b + V3{sx * 0.06, -0.3, 0.25}, b + V3{sx * 0.1, -0.42, 0.6}, b + V3{sx * 0.05, -0.3, 0.95}}, 0.08,
             0.05, Colour::Ivory);
    }
  }

  void small_tusks() {
    m_.set_bone(p_.head);
    for (double sx : {-1.0, 1.0}) {
      const V3 b = h_.at(0.82, -0.35, sx * 0.7, s_);
      branch({b, b + V3{sx * 0.035, 0.05, -0.01}, b + V3{sx * 0.04, 0.11, -0.05}}, 0.016, 0.012, Colour::Ivory);
    }
  }

  V3 trunk_base() const { return h_.at(0.95, -0.2, 0, s_); }
  // The joint between the two halves of the trunk, where bones() puts the TrunkTip bone.
  V3 trunk_mid() const { return trunk_base() + V3{0, -0.8, 0.22}; }

  void trunk() {
    const V3 b = trunk_base(), m = trunk_mid();
    // The trunk's bones exist because bones() adds them under the same kTrunk test that build()
    // uses; without them this index would be -1.
    m_.set_bone(p_.trunk);
    m_.tube({{b - V3{0, 0, 0.15}, 0.2, 0.22}, {b + V3{0, -0.4, 0.16}, 0.16, 0.17}, {m, 0.13, 0.13}}, m_.segments(6),
            s_.head, V3{0, 0, 1});
    m_.set_bone(p_.trunk_tip);
    // Starts 0.05 m above the joint with the radius the upper half ends on, so the trunk stays
    // closed as it bends.
    m_.tube({{m + V3{0, 0.05, 0}, 0.13, 0.13}, {m + V3{0, -0.5, -0.02}, 0.1, 0.1}, {m + V3{0, -0.9, 0.1}, 0.08, 0.08}},
            m_.segments(6), s_.head, V3{0, 0, 1});
  }

  void horns() {
    m_.set_bone(p_.head);
    // Measured along the head's own axes, so unlike the antlers the horns lean with its pitch. The
    // front one scales its height by snout, since the head is thinner there.
    const V3 front = h_.at(0.85, 0.6 * s_.snout, 0, s_), rear = h_.at(0.55, 0.75, 0, s_);
    m_.tube({{front - h_.up * 0.05, 0.09, 0.11}, {front + h_.up * 0.22 + h_.axis * 0.02, 0.06, 0.07},
             {front + h_.up * 0.5 - h_.axis * 0.08, 0, 0}},
            m_.segments(6), Colour::HornGrey, h_.axis);
    m_.tube({{rear - h_.up * 0.05, 0.07, 0.08}, {rear + h_.up * 0.22 - h_.axis * 0.03, 0, 0}}, m_.segments(6),
            Colour::HornGrey, h_.axis);
  }

  void mane() {
    // A thick collar of hair from the shoulders round the neck, and a ruff
    // framing the face.
    m_.set_bone(p_.neck);
    const V3 a = neck_base_ - neck_dir_ * (s_.neck_r0 * 0.7), b = neck_top_ + neck_dir_ * (s_.neck_r1 * 0.3);
    m_.tube({{a, s_.neck_r0 * 1.25, s_.neck_r0 * 1.3}, {lerp(a, b, 0.5), s_.neck_r0 * 1.6, s_.neck_r0 * 1.75},
             {b, s_.neck_r1 * 1.7, s_.neck_r1 * 1.8}},
            m_.segments(8), s_.mark);
    // The ruff belongs to the head and the collar to the neck: the first turns with the face, the
    // second bends with the neck.
    m_.set_bone(p_.head);
    m_.tube({{h_.at(-0.2, 0.1, 0, s_), s_.head_w * 0.9, s_.head_h * 0.95}, {h_.at(0.1, 0.15, 0, s_), s_.head_w * 0.95, s_.head_h * 1.0},
             {h_.at(0.22, 0.15, 0, s_), s_.head_w * 0.55, s_.head_h * 0.6}},
            m_.segments(8), s_.mark, h_.up);
  }

  void bristles() {
    m_.set_bone(p_.spine);
    const int n = fine() ? 9 : m_.detail() == 1 ? 5 : 3;
    for (int i = 0; i < n; ++i) {
      // Spreads the spikes from u = -0.15 to 0.45, over the shoulders. n is at least 3, so the
      // division is sound.
      const double u = -0.15 + 0.6 * double(i) / (n - 1);
      const double d = (u - 0.28) / 0.2;
      const double bump = s_.hump * std::max(0.0, 1.0 - d * d);
      // Repeats torso()'s sums for the height of the back, hump included. Change the two together,
      // or the bristles float above the back or sink into it.
      const double top = s_.body_y + s_.hgt * bump * 0.5 + s_.hgt * 0.5 * taper(u) *
                                                                (s_.rear + (s_.front - s_.rear) * (u + 0.5)) * (1.0 + bump);
      // Set 0.03 m into the back, with heights that alternate between 0.10 and 0.14 m.
      const V3 base{0, top - 0.03, s_.len * u};
      m_.cone(base, base + V3{0, 0.1 + 0.04 * (i % 2), -0.06}, 0.045, 3, s_.mark);
    }
  }

  // A reference, not a copy: the row must outlive the builder.
  const AnimalKind& s_;
  Parts p_;
  MeshBuilder m_;
  V3 neck_dir_, neck_base_, neck_top_;
  HeadFrame h_;

  // Lets AnimalRig read the neck points and the head frame.
  friend struct AnimalRig;
};

// The bones, zones and poses; it shares the builder's points.
struct AnimalRig {
  // Adds the bones at their points in mesh space and returns their indices. The builder gets empty
  // Parts, since working out points needs no bone. Root must come first and each parent before its
  // children: animal_templates.cpp builds its object tree on that order. It also looks up paths
  // such as Root/Spine/Neck/Head, so the names are fixed as well.
  static Parts bones(const AnimalKind& s, Skeleton& sk) {
    AnimalBuilder a(s, Parts{}, 0);
    Parts p{};
    p.root = sk.add("Root", -1, {0, 0, 0});
    p.spine = sk.add("Spine", p.root, {0, s.body_y, 0});
    p.neck = sk.add("Neck", p.spine, a.neck_base_);
    p.head = sk.add("Head", p.neck, a.neck_top_);
    p.ear_l = sk.add("EarL", p.head, a.ear_base(-1));
    p.ear_r = sk.add("EarR", p.head, a.ear_base(1));
    if (has(s, kTrunk)) {
      p.trunk = sk.add("Trunk", p.head, a.trunk_base());
      p.trunk_tip = sk.add("TrunkTip", p.trunk, a.trunk_mid());
    }
    for (int i = 0; i < 4; ++i) {
      p.leg[i] = sk.add(std::string("Leg") + kLegNames[i], p.spine, a.hip(i));
      p.shin[i] = sk.add(std::string("Shin") + kLegNames[i], p.leg[i], a.knee(i));
    }
    p.tail = sk.add("Tail", p.spine, a.tail_base());
    return p;
  }

  static std::vector<Zone> zones(const AnimalKind& s, const Parts& p) {
    // Centres are in mesh space, whichever bone a zone belongs to; zone_object subtracts the
    // bone's rest position later.
    AnimalBuilder a(s, p, 0);
    const double m = std::min(s.wid, s.hgt);
    std::vector<Zone> z;
    // nav_agent and animal_ai find this zone by its name and divide by 0.9 and 0.95 to get the
    // animal's width and length back, so those factors must match the ones here.
    z.push_back({"BodyCollider", "Body", p.spine, true, {0, s.body_y, 0}, 0.0, {s.wid * 0.9, s.hgt * 0.9, s.len * 0.95}});
    z.push_back({"NeckCollider", "Body", p.neck, false, lerp(a.neck_base_, a.neck_top_, 0.5), (s.neck_r0 + s.neck_r1) * 0.55, {}});
    z.push_back({"HeadCollider", "Head", p.head, false, a.h_.at(0.4, 0.05, 0, s),
                 std::max(s.head_len * 0.45, s.head_h * 0.55), {}});
    // The tags Brain, Heart and Lungs choose the receiver in zone_receiver, and the final true
    // marks an organ, which gets a marker ball.
    z.push_back({"Brain Prefeb", "Brain", p.head, false, a.h_.at(0.12, 0.2, 0, s), std::min(s.head_w, s.head_h) * 0.22,
                 {}, true});
    // Heart and lungs scale with the smaller of width and height, so they fit a narrow body: the
    // stag's 0.44 gives radii of about 0.057 and 0.119 m.
    z.push_back({"Heart", "Heart", p.spine, false, {0, s.body_y - s.hgt * 0.18, s.len * 0.28}, m * 0.13, {}, true});
    z.push_back({"LungAnim", "Lungs", p.spine, false, {0, s.body_y + s.hgt * 0.04, s.len * 0.17}, m * 0.27, {}, true});
    return z;
  }
};

// The animal rolled onto its side with its legs spread unevenly, raised by lift. make calls it
// twice: with 0 to measure how deep the body sinks, then with the lift that corrects it.
Pose dead_pose(const AnimalKind& s, const Parts& p, double lift) {
  Pose d;
  d.rotation[p.root] = {0, 0, 90};
  d.position[p.root] = {0, lift, 0};
  d.rotation[p.leg[0]] = {-28, 0, 0};
  d.rotation[p.leg[1]] = {-12, 0, 0};
  d.rotation[p.leg[2]] = {18, 0, 0};
  d.rotation[p.leg[3]] = {32, 0, 0};
  d.rotation[p.shin[0]] = {12, 0, 0};
  d.rotation[p.shin[1]] = {30, 0, 0};
  d.rotation[p.shin[2]] = {-10, 0, 0};
  d.rotation[p.shin[3]] = {8, 0, 0};
  d.rotation[p.neck] = {-8, 18, 0};
  d.rotation[p.head] = {10, 0, -s.head_roll_dead};
  d.rotation[p.tail] = {0, 20, 0};
  return d;
}

double min_height(const Mesh& m) {
  // An empty mesh gives back this large start value.
  double lo = 1e9;
  for (const V3& v : m.positions) lo = std::min(lo, v.y);
  return lo;
}

// ---- clips ----

struct ClipTracks {
  // Keys by bone index, as pairs of seconds and value. Rotations are in degrees; a position
  // replaces the bone's local one, so clips that move the spine add spine_rest to the offset.
  std::map<int, std::vector<std::pair<double, V3>>> rotation, position;
};

Json clip_json(const Skeleton& sk, const std::string& name, double len, const char* wrap, const ClipTracks& t) {
  Json tracks = Json::array();
  // Goes through the skeleton in order, so tracks come out in a fixed order, and skips bones
  // without keys. Times and positions keep 3 and 4 decimals, degrees 2.
  for (size_t i = 0; i < sk.size(); ++i) {
    const auto r = t.rotation.find(int(i));
    const auto p = t.position.find(int(i));
    if (r == t.rotation.end() && p == t.position.end()) continue;
    Json tr = {{"path", sk.path(int(i))}};
    auto keys = [](const std::vector<std::pair<double, V3>>& ks, int decimals) {
      Json a = Json::array();
      for (const auto& [time, v] : ks) a.push_back(Json::array({rounded(time, 3), vec3(v.x, v.y, v.z, decimals)}));
      return a;
    };
    if (p != t.position.end()) tr["position"] = keys(p->second, 4);
    if (r != t.rotation.end()) tr["rotation"] = keys(r->second, 2);
    tracks.push_back(tr);
  }
  return {{"name", name}, {"length", rounded(len, 3)}, {"wrap", wrap}, {"tracks", tracks}};
}

// A looping cycle sampled in eighths: f(phase in turns) for each bone.
void cycle(ClipTracks& t, int bone, double period, double phase_shift, bool is_position,
           const std::function<V3(double)>& f) {
  // Appends to the bone's keys, so call it once for each bone and channel of a clip.
  auto& keys = (is_position ? t.position : t.rotation)[bone];
  // Nine keys for eight steps: the last is one whole turn after the first. As long as f repeats
  // every turn, both hold the same value and the loop joins without a jump.
  for (int k = 0; k <= 8; ++k) {
    const double ph = double(k) / 8.0;
    keys.push_back({period * ph, f(ph + phase_shift)});
  }
}

// Shared by graze_angle and the Graze clip: the neck angle is right just for this tip of the head.
constexpr double kGrazeHead = 40.0;

// How far the neck bends for the head (tipped kGrazeHead degrees) to
// come within a hand's width of the ground: the first whole degree that does.
double graze_angle(const Skeleton& sk, const Parts& p, const Mesh& mesh) {
  std::vector<bool> on_head(sk.size(), false);
  for (size_t i = 0; i < sk.size(); ++i) {
    // Walks up the parents, so ears and trunk count as part of the head.
    for (int b = int(i); b >= 0; b = sk[b].parent)
      if (b == p.head) on_head[i] = true;
  }
  Mesh head;
  for (size_t i = 0; i < mesh.positions.size(); ++i)
    if (on_head[size_t(mesh.bones[i])]) {
      // Keeps the head's points alone, since the mesh is posed again for each angle tried, up to
      // 106 times.
      head.positions.push_back(mesh.positions[i]);
      head.bones.push_back(mesh.bones[i]);
      head.colours.push_back(mesh.colours[i]);
    }
  // Necks too short to reach stop where the nose comes lowest.
  double best = 5.0, best_height = 1e9;
  for (int a = 5; a <= 110; ++a) {
    Pose pose;
    pose.rotation[p.neck] = {double(a), 0, 0};
    pose.rotation[p.head] = {kGrazeHead, 0, 0};
    // A larger angle bends the neck further down. The first one that brings the lowest point to
    // 0.08 m or less wins; until then the lowest result so far is kept as the answer for short
    // necks.
    const double h = min_height(sk.posed(head, pose));
    if (h <= 0.08) return a;
    if (h < best_height) {
      best = a;
      best_height = h;
    }
  }
  return best;
}

Json animal_clips(const AnimalKind& s, const Skeleton& sk, const Parts& p, const Pose& dead, const Mesh& mesh) {
  const double leg_len = s.body_y - s.hgt * 0.1;
  // A stride's time grows with the square root of leg length, as a pendulum's does. The stag's
  // legs of 1.034 m give a walk of about 1.14 s and a run of half that; the fox's 0.306 m give
  // about 0.62 s.
  const double walk_t = std::sqrt(leg_len / 0.8) * 1.0;
  const double run_t = std::sqrt(leg_len / 0.8) * 0.5;
  const V3 spine_rest = sk.local_rest(p.spine);
  Json clips = Json::array();

  // Builds a whole gait from phases in turns, one for each leg. swing and fold are degrees, bob is
  // a share of hgt, pitch rocks the spine.
  auto gait = [&](double period, double swing, double fold, const double phases[4], double bob, double pitch) {
    ClipTracks t;
    for (int i = 0; i < 4; ++i) {
      // A positive angle takes the foot back. Over the first half turn the cosine carries it from
      // back to front, and that is when the shin's sine is positive: the leg folds while it comes
      // forward and is straight while it pushes back.
      cycle(t, p.leg[i], period, phases[i], false, [&](double ph) { return V3{swing * cos_deg(ph * 360.0), 0, 0}; });
      cycle(t, p.shin[i], period, phases[i], false,
            [&](double ph) { return V3{fold * std::max(0.0, sin_deg(ph * 360.0)), 0, 0}; });
    }
    // The absolute value makes the body rise twice in a stride, by 0.0132 m for the stag's walk.
    cycle(t, p.spine, period, 0.0, true,
          [&](double ph) { return spine_rest + V3{0, bob * s.hgt * std::abs(sin_deg(ph * 360.0)), 0}; });
    cycle(t, p.spine, period, 0.0, false, [&](double ph) { return V3{pitch * sin_deg(ph * 360.0), 0, 0}; });
    // Turns against the spine, slightly out of step, so the head stays steadier than the body.
    cycle(t, p.neck, period, 0.1, false, [&](double ph) { return V3{pitch * -0.8 * sin_deg(ph * 360.0) + 4.0, 0, 0}; });
    cycle(t, p.tail, period, 0.0, false, [&](double ph) { return V3{-10, 8 * sin_deg(ph * 360.0), 0}; });
    return t;
  };
  // The walk spaces the legs a quarter turn apart, so they move one after another. The run keeps
  // the front pair close together and the hind pair half a turn away.
  const double walk_phases[4] = {0.25, 0.75, 0.0, 0.5};
  const double run_phases[4] = {0.0, 0.12, 0.5, 0.62};

  {  // Idle: breathing, a look aside, a flick of the tail and an ear.
    ClipTracks t;
    // In this and the other looping clips the first and last keys are equal, so the loop joins.
    t.position[p.spine] = {{0, spine_rest}, {1.5, spine_rest + V3{0, s.hgt * 0.012, 0}}, {3, spine_rest}};
    t.rotation[p.head] = {{0, {0, 0, 0}}, {1.2, {0, 12, 0}}, {2.2, {0, 12, 0}}, {3, {0, 0, 0}}};
    t.rotation[p.tail] = {{0, {0, 0, 0}}, {0.4, {0, 18, 0}}, {0.8, {0, -14, 0}}, {1.2, {0, 0, 0}}, {3, {0, 0, 0}}};
    t.rotation[p.ear_r] = {{0, {0, 0, 0}}, {2.4, {0, 0, 0}}, {2.55, {0, 0, -20}}, {2.7, {0, 0, 0}}, {3, {0, 0, 0}}};
    clips.push_back(clip_json(sk, "Idle", 3.0, "loop", t));
  }
  // Clip names are looked up elsewhere: the guard dog's state graph plays Idle, Walk, Run and
  // Bite, and the animal templates start Idle and Death.
  clips.push_back(clip_json(sk, "Walk", walk_t, "loop", gait(walk_t, 20, 35, walk_phases, 0.02, 1.5)));
  clips.push_back(clip_json(sk, "Run", run_t, "loop", gait(run_t, 38, 60, run_phases, 0.06, 5)));
  {  // Graze: neck and head down to the ground, nibbling.
    ClipTracks t;
    const double down = graze_angle(sk, p, mesh);
    t.rotation[p.neck] = {{0, {down, 0, 0}}, {2, {down - 3, 0, 0}}, {4, {down, 0, 0}}};
    const double h = kGrazeHead;
    // Nods of 7 degrees on top of the graze tilt in the first half, then a slow turn to each side.
    t.rotation[p.head] = {{0, {h, 0, 0}}, {0.5, {h + 7, 0, 0}}, {1, {h, 0, 0}}, {1.5, {h + 7, 0, 0}}, {2, {h, 6, 0}},
                          {3, {h + 3, -6, 0}}, {4, {h, 0, 0}}};
    t.rotation[p.tail] = {{0, {0, 0, 0}}, {2, {0, 10, 0}}, {4, {0, 0, 0}}};
    if (p.trunk_tip >= 0) t.rotation[p.trunk_tip] = {{0, {-35, 0, 0}}, {2, {-50, 0, 0}}, {4, {-35, 0, 0}}};
    clips.push_back(clip_json(sk, "Graze", 4.0, "loop", t));
  }
  {  // Alert: head high and still, ears turned to the sound.
    ClipTracks t;
    t.rotation[p.neck] = {{0, {-14, 0, 0}}, {2, {-14, 0, 0}}};
    t.rotation[p.head] = {{0, {-10, 0, 0}}, {0.8, {-10, 14, 0}}, {1.4, {-10, 14, 0}}, {2, {-10, 0, 0}}};
    t.rotation[p.ear_l] = {{0, {-15, 40, 0}}, {2, {-15, 40, 0}}};
    t.rotation[p.ear_r] = {{0, {-15, -40, 0}}, {2, {-15, -40, 0}}};
    t.rotation[p.tail] = {{0, {-25, 0, 0}}, {2, {-25, 0, 0}}};
    clips.push_back(clip_json(sk, "Alert", 2.0, "loop", t));
  }
  {  // Bite: the head lunges forward and snaps, and comes back.
    ClipTracks t;
    // The neck drives down while the head tips up against it, then the head snaps down at 0.26 s
    // before both return to rest.
    t.rotation[p.neck] = {{0, {0, 0, 0}}, {0.18, {22, 0, 0}}, {0.3, {18, 0, 0}}, {0.6, {0, 0, 0}}};
    t.rotation[p.head] = {{0, {0, 0, 0}}, {0.18, {-18, 0, 0}}, {0.26, {6, 0, 0}}, {0.6, {0, 0, 0}}};
    t.rotation[p.spine] = {{0, {0, 0, 0}}, {0.18, {5, 0, 0}}, {0.6, {0, 0, 0}}};
    clips.push_back(clip_json(sk, "Bite", 0.6, "once", t));
  }
  {  // Death: the front legs fold, then it falls on its side and lies still.
    ClipTracks t;
    for (size_t i = 0; i < sk.size(); ++i) {
      const int b = int(i);
      const auto r = dead.rotation.find(b);
      if (r == dead.rotation.end()) continue;
      // Bones pass through 15% of their final angle at 0.35 s, so the tail's 20 degrees start with
      // 3. The front legs and the root are set apart below, so the animal buckles in front before
      // it rolls over.
      V3 mid = r->second * 0.15;
      if (b == p.shin[0] || b == p.shin[1]) mid = {70, 0, 0};
      if (b == p.leg[0] || b == p.leg[1]) mid = {-15, 0, 0};
      if (b == p.root) mid = {0, 0, 14};
      // The body arrives at 0.9 s and then holds the dead pose, which the dead template uses as
      // well, so the end of the clip and the body agree.
      t.rotation[b] = {{0, {0, 0, 0}}, {0.35, mid}, {0.9, r->second}, {1.2, r->second}};
    }
    const V3 lying = dead.position.at(p.root);
    // The root stays at its height while the legs fold and takes on the lift during the roll.
    t.position[p.root] = {{0, {0, 0, 0}}, {0.35, {0, 0, 0}}, {0.9, lying}, {1.2, lying}};
    clips.push_back(clip_json(sk, "Death", 1.2, "clamp_forever", t));
  }
  return {{"clips", clips}};
}

AnimalModel make(const AnimalKind& s) {
  AnimalModel a;
  a.name = s.name;
  a.file = s.file;
  // Fills a.skeleton and gives the indices everything below uses.
  const Parts p = AnimalRig::bones(s, a.skeleton);
  for (int d = 0; d < 3; ++d) a.lods.push_back(AnimalBuilder(s, p, d).build());
  // Size compared with 1.6 m, by length or height of the back, whichever is larger, kept between
  // 0.5 and 2. The fox's 0.425 becomes 0.5 and gives 17.5 and 45; the elephant's 3.2 m reaches 2
  // and gives 70 and 180.
  const double reach = std::clamp(std::max(s.len, s.body_y + s.hgt * 0.5) / 1.6, 0.5, 2.0);
  a.distances = {0.0, rounded(35.0 * reach, 1), rounded(90.0 * reach, 1)};
  a.zones = AnimalRig::zones(s, p);
  // Lift it so its lowest point rests on the ground.
  const Pose trial = dead_pose(s, p, 0.0);
  // Posed with no lift, the body's lowest point lies at some height h, so a lift of -h puts it on
  // the ground. Four decimals match what clip_json writes, so the Death clip ends at exactly this
  // height.
  a.dead = dead_pose(s, p, rounded(-min_height(a.skeleton.posed(a.lods[0], trial)), 4));
  a.clips = animal_clips(s, a.skeleton, p, a.dead, a.lods[0]);
  return a;
}

using C = Colour;

// One row for each animal, in the order all_animals returns them. Each file name must also be in
// the temperaments table of animal_templates.cpp, whose lookup throws for a name it lacks.
std::vector<AnimalKind> animal_kinds() {
  std::vector<AnimalKind> v;
  // name, file, len, wid, hgt, body_y
  AnimalKind stag{"Stag", "stag", 1.55, 0.44, 0.66, 1.1};
  stag.front = 1.08; stag.rear = 0.95;
  stag.leg_r = 0.035; stag.thigh_r = 0.1;
  stag.neck_pitch = 50; stag.neck_len = 0.62; stag.neck_r0 = 0.17; stag.neck_r1 = 0.11;
  stag.head_len = 0.46; stag.head_w = 0.18; stag.head_h = 0.2; stag.snout = 0.5; stag.head_pitch = 40;
  stag.ears = Ears::Pointed; stag.ear_len = 0.17; stag.ear_w = 0.09;
  stag.tail = Tail::Stub; stag.tail_len = 0.12; stag.tail_r = 0.04; stag.tail_droop = 60;
  stag.body = C::StagBrown; stag.belly = C::DeerLight; stag.legs = C::StagBrown; stag.head = C::StagBrown;
  stag.hoof = C::Hoof; stag.mark = C::DeerLight; stag.features = kAntlers | kRumpPatch; stag.head_roll_dead = 65;
  v.push_back(stag);

  AnimalKind bear{"Bear", "bear", 1.7, 0.8, 0.85, 0.92};
  bear.front = 1.05; bear.rear = 0.95; bear.hump = 0.16;
  bear.leg_r = 0.1; bear.thigh_r = 0.2; bear.leg_x = 0.58; bear.leg_fz = 0.32; bear.leg_bz = -0.33;
  bear.neck_pitch = 10; bear.neck_len = 0.3; bear.neck_r0 = 0.3; bear.neck_r1 = 0.22;
  bear.head_len = 0.42; bear.head_w = 0.42; bear.head_h = 0.38; bear.snout = 0.5; bear.head_pitch = 20;
  bear.ears = Ears::Round; bear.ear_len = 0.14; bear.ear_w = 0.13;
  bear.tail = Tail::Stub; bear.tail_len = 0.08; bear.tail_r = 0.06; bear.tail_droop = 40;
  bear.body = C::BearBrown; bear.belly = C::BearBrown; bear.legs = C::BearDark; bear.head = C::BearBrown;
  bear.hoof = C::BearDark; bear.mark = C::BearDark;
  v.push_back(bear);

  AnimalKind deer{"Deer", "deer", 1.3, 0.36, 0.56, 0.92};
  deer.front = 1.05; deer.rear = 0.97;
  deer.leg_r = 0.03; deer.thigh_r = 0.085;
  deer.neck_pitch = 55; deer.neck_len = 0.58; deer.neck_r0 = 0.11; deer.neck_r1 = 0.075;
  deer.head_len = 0.38; deer.head_w = 0.15; deer.head_h = 0.16; deer.snout = 0.45; deer.head_pitch = 40;
  deer.ears = Ears::Pointed; deer.ear_len = 0.18; deer.ear_w = 0.1;
  deer.tail = Tail::Stub; deer.tail_len = 0.12; deer.tail_r = 0.035; deer.tail_droop = 45;
  deer.body = C::DeerBrown; deer.belly = C::DeerLight; deer.legs = C::DeerBrown; deer.head = C::DeerBrown;
  deer.hoof = C::Hoof; deer.mark = C::DeerLight; deer.features = kRumpPatch;
  v.push_back(deer);

  AnimalKind elephant{"Elephant", "elephant", 3.0, 1.7, 1.9, 2.25};
  elephant.front = 1.05; elephant.rear = 1.0; elephant.hump = 0.05;
  elephant.leg_r = 0.26; elephant.thigh_r = 0.38; elephant.leg_x = 0.55; elephant.leg_fz = 0.3; elephant.leg_bz = -0.3;
  elephant.neck_pitch = 15; elephant.neck_len = 0.35; elephant.neck_r0 = 0.65; elephant.neck_r1 = 0.55;
  elephant.head_len = 1.0; elephant.head_w = 1.0; elephant.head_h = 1.15; elephant.snout = 0.55; elephant.head_pitch = 55;
  elephant.ears = Ears::Big; elephant.ear_len = 1.3; elephant.ear_w = 1.0;
  elephant.tail = Tail::Tuft; elephant.tail_len = 0.9; elephant.tail_r = 0.04; elephant.tail_droop = 80;
  elephant.body = C::ElephantGrey; elephant.belly = C::ElephantGrey; elephant.legs = C::ElephantGrey;
  elephant.head = C::ElephantGrey; elephant.hoof = C::ElephantDark; elephant.mark = C::ElephantDark;
  elephant.features = kBigTusks | kTrunk; elephant.head_roll_dead = 50;
  v.push_back(elephant);

  AnimalKind boar{"Boar", "boar", 1.25, 0.46, 0.62, 0.62};
  // Heavy shoulders and light hips: the bulk falls from 1.18 at the chest to 0.85 at the tail.
  boar.front = 1.18; boar.rear = 0.85; boar.hump = 0.08;
  boar.leg_r = 0.04; boar.thigh_r = 0.11; boar.leg_fz = 0.3;
  boar.neck_pitch = 0; boar.neck_len = 0.14; boar.neck_r0 = 0.26; boar.neck_r1 = 0.22;
  boar.head_len = 0.48; boar.head_w = 0.26; boar.head_h = 0.32; boar.snout = 0.38; boar.head_pitch = 28;
  boar.ears = Ears::Pointed; boar.ear_len = 0.12; boar.ear_w = 0.08;
  boar.tail = Tail::Thin; boar.tail_len = 0.25; boar.tail_r = 0.02; boar.tail_droop = 75;
  boar.body = C::BoarBrown; boar.belly = C::BoarBrown; boar.legs = C::BoarDark; boar.head = C::BoarBrown;
  boar.hoof = C::Hoof; boar.mark = C::BoarDark; boar.features = kSmallTusks | kBristles | kDarkBack;
  v.push_back(boar);

  AnimalKind hippo{"Hippo", "hippo", 3.0, 1.5, 1.35, 1.02};
  hippo.front = 1.0; hippo.rear = 1.0;
  hippo.leg_r = 0.17; hippo.thigh_r = 0.3; hippo.leg_x = 0.6; hippo.leg_fz = 0.3; hippo.leg_bz = -0.3;
  hippo.neck_pitch = 5; hippo.neck_len = 0.3; hippo.neck_r0 = 0.6; hippo.neck_r1 = 0.52;
  hippo.head_len = 1.0; hippo.head_w = 0.8; hippo.head_h = 0.7; hippo.snout = 1.0; hippo.head_pitch = 12;
  hippo.ears = Ears::Round; hippo.ear_len = 0.09; hippo.ear_w = 0.09;
  hippo.tail = Tail::Stub; hippo.tail_len = 0.22; hippo.tail_r = 0.06; hippo.tail_droop = 70;
  hippo.body = C::HippoGrey; hippo.belly = C::HippoPink; hippo.legs = C::HippoGrey; hippo.head = C::HippoGrey;
  hippo.hoof = C::HippoGrey; hippo.mark = C::HippoPink; hippo.nose = C::HippoPink;
  v.push_back(hippo);

  AnimalKind lion{"Lion", "lion", 1.75, 0.5, 0.66, 0.88};
  lion.front = 1.08; lion.rear = 0.9;
  lion.leg_r = 0.06; lion.thigh_r = 0.13; lion.leg_fz = 0.33;
  lion.neck_pitch = 25; lion.neck_len = 0.32; lion.neck_r0 = 0.2; lion.neck_r1 = 0.16;
  lion.head_len = 0.42; lion.head_w = 0.3; lion.head_h = 0.3; lion.snout = 0.62; lion.head_pitch = 15;
  lion.ears = Ears::Round; lion.ear_len = 0.08; lion.ear_w = 0.08;
  lion.tail = Tail::Tuft; lion.tail_len = 0.85; lion.tail_r = 0.03; lion.tail_droop = 55;
  lion.body = C::LionTan; lion.belly = C::DeerLight; lion.legs = C::LionTan; lion.head = C::LionTan;
  lion.hoof = C::LionTan; lion.mark = C::LionMane; lion.features = kMane; lion.head_roll_dead = 35;
  v.push_back(lion);

  AnimalKind rhino{"Rhinoceros", "rhinoceros", 2.8, 1.15, 1.2, 1.12};
  rhino.front = 1.05; rhino.rear = 0.98; rhino.hump = 0.12;
  rhino.leg_r = 0.14; rhino.thigh_r = 0.25; rhino.leg_x = 0.58; rhino.leg_fz = 0.3; rhino.leg_bz = -0.32;
  rhino.neck_pitch = 0; rhino.neck_len = 0.3; rhino.neck_r0 = 0.45; rhino.neck_r1 = 0.38;
  rhino.head_len = 0.85; rhino.head_w = 0.5; rhino.head_h = 0.5; rhino.snout = 0.62; rhino.head_pitch = 35;
  rhino.ears = Ears::Pointed; rhino.ear_len = 0.16; rhino.ear_w = 0.09;
  rhino.tail = Tail::Thin; rhino.tail_len = 0.45; rhino.tail_r = 0.04; rhino.tail_droop = 80;
  rhino.body = C::RhinoGrey; rhino.belly = C::RhinoGrey; rhino.legs = C::RhinoGrey; rhino.head = C::RhinoGrey;
  rhino.hoof = C::ElephantDark; rhino.mark = C::RhinoGrey; rhino.features = kHorns; rhino.head_roll_dead = 40;
  v.push_back(rhino);

  AnimalKind zebra{"Zebra", "zebra", 1.7, 0.5, 0.7, 1.05};
  zebra.front = 1.0; zebra.rear = 1.0;
  zebra.leg_r = 0.045; zebra.thigh_r = 0.12;
  zebra.neck_pitch = 45; zebra.neck_len = 0.7; zebra.neck_r0 = 0.17; zebra.neck_r1 = 0.12;
  zebra.head_len = 0.58; zebra.head_w = 0.2; zebra.head_h = 0.24; zebra.snout = 0.62; zebra.head_pitch = 55;
  zebra.ears = Ears::Pointed; zebra.ear_len = 0.16; zebra.ear_w = 0.08;
  zebra.tail = Tail::Tuft; zebra.tail_len = 0.5; zebra.tail_r = 0.03; zebra.tail_droop = 75;
  zebra.body = C::ZebraWhite; zebra.belly = C::ZebraWhite; zebra.legs = C::ZebraWhite; zebra.head = C::ZebraWhite;
  // kRidge adds the standing mane in mark, which also paints the stripes and the tail's tuft.
  zebra.hoof = C::Hoof; zebra.mark = C::ZebraBlack; zebra.features = kStripes | kRidge;
  v.push_back(zebra);

  AnimalKind wolf{"Wolf", "wolf", 1.05, 0.3, 0.38, 0.58};
  wolf.front = 1.08; wolf.rear = 0.92;
  wolf.leg_r = 0.028; wolf.thigh_r = 0.07;
  wolf.neck_pitch = 30; wolf.neck_len = 0.22; wolf.neck_r0 = 0.12; wolf.neck_r1 = 0.09;
  wolf.head_len = 0.3; wolf.head_w = 0.17; wolf.head_h = 0.16; wolf.snout = 0.42; wolf.head_pitch = 8;
  wolf.ears = Ears::Pointed; wolf.ear_len = 0.12; wolf.ear_w = 0.07;
  wolf.tail = Tail::Bushy; wolf.tail_len = 0.5; wolf.tail_r = 0.06; wolf.tail_droop = 55;
  wolf.body = C::WolfGrey; wolf.belly = C::WolfLight; wolf.legs = C::WolfLight; wolf.head = C::WolfGrey;
  wolf.hoof = C::WolfGrey; wolf.mark = C::DogBlack; wolf.features = kDarkBack;
  v.push_back(wolf);

  AnimalKind pig{"Pig", "pig", 1.15, 0.56, 0.56, 0.55};
  pig.front = 1.0; pig.rear = 1.02;
  pig.leg_r = 0.045; pig.thigh_r = 0.12; pig.leg_x = 0.6; pig.leg_fz = 0.32;
  pig.neck_pitch = 5; pig.neck_len = 0.12; pig.neck_r0 = 0.24; pig.neck_r1 = 0.2;
  pig.head_len = 0.36; pig.head_w = 0.3; pig.head_h = 0.3; pig.snout = 0.5; pig.head_pitch = 12;
  pig.ears = Ears::Floppy; pig.ear_len = 0.14; pig.ear_w = 0.1;
  pig.tail = Tail::Curly; pig.tail_len = 0.16; pig.tail_r = 0.018; pig.tail_droop = 0;
  pig.body = C::PigPink; pig.belly = C::PigPink; pig.legs = C::PigPink; pig.head = C::PigPink;
  pig.hoof = C::PigDark; pig.mark = C::PigDark; pig.features = kSnoutDisk; pig.nose = C::PigDark;
  v.push_back(pig);

  AnimalKind fox{"Fox", "fox", 0.68, 0.2, 0.24, 0.33};
  fox.front = 1.05; fox.rear = 0.95;
  fox.leg_r = 0.017; fox.thigh_r = 0.045;
  fox.neck_pitch = 35; fox.neck_len = 0.13; fox.neck_r0 = 0.075; fox.neck_r1 = 0.055;
  fox.head_len = 0.22; fox.head_w = 0.12; fox.head_h = 0.1; fox.snout = 0.32; fox.head_pitch = 8;
  fox.ears = Ears::Pointed; fox.ear_len = 0.1; fox.ear_w = 0.065;
  fox.tail = Tail::Bushy; fox.tail_len = 0.46; fox.tail_r = 0.045; fox.tail_droop = 25;
  fox.body = C::FoxOrange; fox.belly = C::FoxWhite; fox.legs = C::FoxBlack; fox.head = C::FoxOrange;
  // Without features, the fox shows its mark colour just at the tip of the tail.
  fox.hoof = C::FoxBlack; fox.mark = C::FoxWhite;
  v.push_back(fox);

  AnimalKind dog{"GuardDog", "guard_dog", 0.92, 0.32, 0.38, 0.5};
  dog.front = 1.08; dog.rear = 0.92;
  dog.leg_r = 0.036; dog.thigh_r = 0.085;
  dog.neck_pitch = 42; dog.neck_len = 0.2; dog.neck_r0 = 0.13; dog.neck_r1 = 0.1;
  dog.head_len = 0.27; dog.head_w = 0.18; dog.head_h = 0.18; dog.snout = 0.5; dog.head_pitch = 10;
  dog.ears = Ears::Pointed; dog.ear_len = 0.11; dog.ear_w = 0.075;
  dog.tail = Tail::Thin; dog.tail_len = 0.38; dog.tail_r = 0.03; dog.tail_droop = 45;
  dog.body = C::DogTan; dog.belly = C::DogTan; dog.legs = C::DogTan; dog.head = C::DogTan;
  dog.hoof = C::DogTan; dog.mark = C::DogBlack; dog.features = kDarkBack;
  v.push_back(dog);
  return v;
}

}  // namespace

// Builds each model anew on every call and keeps nothing, so a caller that needs them twice should
// hold on to the result.
std::vector<AnimalModel> all_animals() {
  std::vector<AnimalModel> out;
  for (const AnimalKind& s : animal_kinds()) out.push_back(make(s));
  return out;
}

}  // namespace hs::modelgen
