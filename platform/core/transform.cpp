/*
 * Converts between Euler angles, quaternions and directions, and derives world placement from
 * local values. World reads recurse through the parents each time with nothing cached, so a moved
 * parent shows at once in its children. World setters do the reverse: they convert the value into
 * the parent's space and store it as local.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"

namespace hs {

float angle_difference(float from_degrees, float to_degrees) {
  // fmod keeps the sign of its first argument, so d lies between -360 and 360 and one correction
  // is enough. From 350 to 10 gives -340, then +20; exactly -180 becomes 180.
  float d = std::fmod(to_degrees - from_degrees, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  else if (d <= -180.0f) d += 360.0f;
  return d;
}

float blend_angle(float from_degrees, float to_degrees, float t) {
  return from_degrees + std::clamp(t, 0.0f, 1.0f) * angle_difference(from_degrees, to_degrees);
}

glm::quat euler_degrees(const glm::vec3& e) {
  const glm::vec3 r = glm::radians(e);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

glm::vec3 to_euler_degrees(const glm::quat& q) {
  // Inverse of yaw * pitch * roll; angles in [0, 360).
  const glm::mat3 m = glm::mat3_cast(q);
  // m[col][row]
  float sx = -m[2][1];
  // Rounding can push the value slightly past 1, where asin would return NaN.
  sx = glm::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // With pitch near 90 degrees up or down, yaw and roll turn about the same axis. Roll is set to
    // 0 and yaw takes the whole turn.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    deg[i] = std::fmod(deg[i], 360.0f);
    // Brings -90 to 270. The next line then turns values just under 360, such as 359.9999, into 0,
    // so rounding noise does not show as a full turn.
    if (deg[i] < 0) deg[i] += 360.0f;
    if (deg[i] >= 359.9995f) deg[i] = 0.0f;
  }
  return deg;
}

glm::quat look_rotation(const glm::vec3& dir, const glm::vec3& up) {
  const float len = glm::length(dir);
  // A direction without length gives the identity rotation; the quaternion's w comes first.
  if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 f = dir / len;
  glm::vec3 r = glm::cross(up, f);
  // The cross product vanishes when up is parallel to the direction. World Z then stands in for
  // up, and if the direction lies along Z as well, the X axis is taken as right.
  if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, 1), f);
  if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  glm::mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

const Transform* Transform::parent() const {
  Object* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

glm::vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->transform_point(local_position_) : local_position_;
}

glm::quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * local_rotation_ : local_rotation_;
}

// Multiplies scales per component and ignores rotations, so under a rotated parent with uneven
// scale it can differ from what local_to_world does.
glm::vec3 Transform::lossy_scale() const {
  const Transform* p = parent();
  return p ? p->lossy_scale() * local_scale_ : local_scale_;
}

void Transform::set_position(const glm::vec3& world) {
  const Transform* p = parent();
  local_position_ = p ? p->inverse_transform_point(world) : world;
}

void Transform::set_rotation(const glm::quat& world) {
  const Transform* p = parent();
  // World rotation is parent * local, so local is the parent's inverse * world. Normalizing keeps
  // rounding errors from building up.
  local_rotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
}

void Transform::set_position_and_rotation(const glm::vec3& pos, const glm::quat& q) {
  set_position(pos);
  set_rotation(q);
}

glm::mat4 Transform::local_to_world() const {
  glm::mat4 m = glm::mat4_cast(local_rotation_);
  // Scaling the columns applies scale before rotation; the translation in the last column comes
  // after both.
  m[0] *= local_scale_.x;
  m[1] *= local_scale_.y;
  m[2] *= local_scale_.z;
  m[3] = glm::vec4(local_position_, 1.0f);
  const Transform* p = parent();
  return p ? p->local_to_world() * m : m;
}

glm::vec3 Transform::transform_point(const glm::vec3& local) const {
  return glm::vec3(local_to_world() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverse_transform_point(const glm::vec3& world) const {
  return glm::vec3(world_to_local() * glm::vec4(world, 1.0f));
}

void Transform::look_at(const glm::vec3& target, const glm::vec3& up) {
  set_rotation(look_rotation(target - position(), up));
}

}  // namespace hs
