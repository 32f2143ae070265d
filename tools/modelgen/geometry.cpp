/*
 * Builds rigid placements and combines them, with the sine and cosine taken from the sound
 * generator, which counts angles in whole turns.
 */
#include "tools/modelgen/geometry.h"

#include "tools/soundgen/synth.h"

namespace hs::modelgen {

double sin_deg(double degrees) { return soundgen::dsin(degrees / 360.0); }
double cos_deg(double degrees) { return soundgen::dcos(degrees / 360.0); }

// The product applies b first, then a.
Placement operator*(const Placement& a, const Placement& b) {
  Placement r;
  r.ax = a.rotate(b.ax);
  r.ay = a.rotate(b.ay);
  r.az = a.rotate(b.az);
  r.offset = a.apply(b.offset);
  return r;
}

Placement translation(V3 offset) {
  Placement p;
  p.offset = offset;
  return p;
}

// The axis may have any length except zero, which would leave no valid rotation.
Placement axis_rotation(V3 axis, double degrees) {
  const V3 u = normalize(axis);
  const double c = cos_deg(degrees), s = sin_deg(degrees), t = 1.0 - c;
  Placement p;
  p.ax = {t * u.x * u.x + c, t * u.x * u.y + s * u.z, t * u.x * u.z - s * u.y};
  p.ay = {t * u.x * u.y - s * u.z, t * u.y * u.y + c, t * u.y * u.z + s * u.x};
  p.az = {t * u.x * u.z + s * u.y, t * u.y * u.z - s * u.x, t * u.z * u.z + c};
  return p;
}

// Read right to left: roll, then pitch, then yaw.
Placement euler(V3 degrees) {
  return axis_rotation({0, 1, 0}, degrees.y) * axis_rotation({1, 0, 0}, degrees.x) *
         axis_rotation({0, 0, 1}, degrees.z);
}

}  // namespace hs::modelgen
