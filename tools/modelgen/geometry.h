// The model generator's small maths: double-precision points and rigid
// placements, with the sine of the sound generator (our own, not the
// platform's maths library) so that every run writes the same numbers.
// Rotations follow the engine's euler convention: degrees, roll (Z) first,
// then pitch (X), then yaw (Y).
#pragma once

#include <cmath>

namespace hs::modelgen {

struct V3 {
  double x = 0.0, y = 0.0, z = 0.0;
};

inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator-(V3 a) { return {-a.x, -a.y, -a.z}; }
inline V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline V3 operator*(double s, V3 a) { return a * s; }
inline double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double length(V3 a) { return std::sqrt(dot(a, a)); }
inline V3 normalize(V3 a) {
  const double l = length(a);
  return l > 0.0 ? a * (1.0 / l) : V3{0.0, 0.0, 0.0};
}
inline V3 lerp(V3 a, V3 b, double t) { return a + (b - a) * t; }
inline V3 mirror_x(V3 a) { return {-a.x, a.y, a.z}; }

// sin and cos of an angle in degrees.
double sin_deg(double degrees);
double cos_deg(double degrees);

// A rigid placement: rotation (columns are the rotated axes) then offset.
struct Placement {
  V3 ax{1, 0, 0}, ay{0, 1, 0}, az{0, 0, 1};
  V3 offset;

  V3 apply(V3 p) const { return ax * p.x + ay * p.y + az * p.z + offset; }
  V3 rotate(V3 p) const { return ax * p.x + ay * p.y + az * p.z; }
};

Placement operator*(const Placement& a, const Placement& b);
Placement translation(V3 offset);
// The engine's euler rotation (degrees).
Placement euler(V3 degrees);
// Rotation about an axis through the origin.
Placement axis_rotation(V3 axis, double degrees);

}  // namespace hs::modelgen
