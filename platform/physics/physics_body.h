// PhysicsBody: makes its object a moving body of the physics world.
//
// The colliders on the object and on its children (down to any child that
// has a rigid body of its own) form the body's shape. A dynamic body is moved
// by gravity, forces and contacts, and writes its pose back to the object's
// transform after each physics step; setting that transform from code moves
// the body there at the next step (keeping its velocity). A kinematic body
// is moved only by code (its transform, or move_position / turn_to)
// and pushes dynamic bodies out of its way without being pushed back.
// Authored fields: mass, drag, angular_drag, use_gravity, is_kinematic.
// Drag makes velocity decay as exp(-drag * t).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>

#include "platform/core/object.h"
#include "platform/core/transient.h"
#include "platform/physics/physics_world.h"

namespace hs {

enum class ForceKind {
  kForce,           // newtons, spread over the next step
  kAcceleration,    // like kForce, but ignoring mass
  kImpulse,         // newton-seconds, at once
  kVelocityChange,  // a change of velocity, at once, ignoring mass
};

class PhysicsBody : public Component {
 public:
  static void describe(ClassBuilder<PhysicsBody>& c);

  float mass() const { return mass_; }
  void set_mass(float mass);
  float drag() const { return drag_; }
  void set_drag(float drag);
  float angular_drag() const { return angular_drag_; }
  void set_angular_drag(float drag);
  bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool use);
  bool is_kinematic() const { return is_kinematic_; }
  void set_kinematic(bool kinematic);

  glm::vec3 velocity() const;
  void set_velocity(const glm::vec3& v);
  glm::vec3 angular_velocity() const;  // radians per second, world axes
  void set_angular_velocity(const glm::vec3& w);

  void add_force(const glm::vec3& force, ForceKind mode = ForceKind::kForce);
  void add_torque(const glm::vec3& torque, ForceKind mode = ForceKind::kForce);
  // A force at a world point: also turns the body.
  void add_force_at_point(const glm::vec3& force, const glm::vec3& point, ForceKind mode = ForceKind::kForce);

  // Moves the body to a world pose during the next physics step; the
  // object's transform follows after that step.
  void move_position(const glm::vec3& position);
  void turn_to(const glm::quat& rotation);

  bool is_resting() const;
  void wake();
  bool in_world() const;

  void on_switched_on() override;
  void on_switched_off() override;

 private:
  friend struct PhysicsWorld::Impl;
  PhysicsWorld* world() const;

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angular_drag_ = 0.05f;
  bool use_gravity_ = true;
  bool is_kinematic_ = false;

  struct Motion {
    // Held while the body is out of the world, applied when it joins.
    glm::vec3 velocity{0.0f};
    glm::vec3 angular_velocity{0.0f};
    // Targets of move_position / turn_to for the next step.
    std::optional<glm::vec3> target_position;
    std::optional<glm::quat> target_rotation;
  };
  // A copy builds its own body and starts at rest.
  Transient<Motion> motion_;
};

}  // namespace hs
