// Transform: an object's place in its parent's space and in the world.
//
// Local position, rotation and scale are stored; world values are derived
// through the parent chain on request. Axes: +X right, +Y up, +Z forward.
// Euler angles are degrees, applied roll (Z), then pitch (X), then yaw (Y).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace hs {

class Object;

glm::quat euler_degrees(const glm::vec3& euler);
glm::vec3 to_euler_degrees(const glm::quat& q);

// The turn from one angle to another along the shorter arc, in (-180, 180]
// degrees (350 to 10 is +20, not -340).
float angle_difference(float from_degrees, float to_degrees);
// Blends angles along the shorter arc; t is clamped to 0..1, and the result
// is from + t * angle_difference(from, to), not wrapped into 0..360.
float blend_angle(float from_degrees, float to_degrees, float t);

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(&owner) {}

  const glm::vec3& local_position() const { return local_position_; }
  const glm::quat& local_rotation() const { return local_rotation_; }
  const glm::vec3& local_scale() const { return local_scale_; }
  void set_local_position(const glm::vec3& p) { local_position_ = p; }
  void set_local_rotation(const glm::quat& q) { local_rotation_ = glm::normalize(q); }
  void set_local_scale(const glm::vec3& s) { local_scale_ = s; }
  glm::vec3 local_euler() const { return to_euler_degrees(local_rotation_); }
  void set_local_euler(const glm::vec3& e) { local_rotation_ = euler_degrees(e); }

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossy_scale() const;
  glm::vec3 euler() const { return to_euler_degrees(rotation()); }
  void set_position(const glm::vec3& world);
  void set_rotation(const glm::quat& world);
  void set_euler(const glm::vec3& e) { set_rotation(euler_degrees(e)); }
  void set_position_and_rotation(const glm::vec3& p, const glm::quat& q);

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  // Local-to-world and its inverse, including scale.
  glm::mat4 local_to_world() const;
  glm::mat4 world_to_local() const { return glm::inverse(local_to_world()); }
  glm::vec3 transform_point(const glm::vec3& local) const;
  glm::vec3 inverse_transform_point(const glm::vec3& world) const;
  glm::vec3 transform_direction(const glm::vec3& local) const { return rotation() * local; }

  void translate(const glm::vec3& world_delta) { set_position(position() + world_delta); }
  // Rotates by euler degrees about the object's own axes.
  void rotate_local(const glm::vec3& euler) { set_local_rotation(local_rotation_ * euler_degrees(euler)); }
  // Turns the forward axis towards a world point (up as hint).
  void look_at(const glm::vec3& target, const glm::vec3& up = glm::vec3(0, 1, 0));

 private:
  const Transform* parent() const;

  Object* owner_;
  glm::vec3 local_position_{0.0f};
  glm::quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 local_scale_{1.0f};
};

// The rotation whose forward (+Z) axis points along dir.
glm::quat look_rotation(const glm::vec3& dir, const glm::vec3& up = glm::vec3(0, 1, 0));

}  // namespace hs
