// PhysicsBody: fields, forces and velocities; the body itself is built and
// stepped by PhysicsWorld.
#include "platform/physics/physics_body.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/physics/physics_world_impl.h"

namespace hs {

namespace {

// Null has three causes: no physics world, a body that isn't in it, or a kinematic body. Callers
// that keep a value for later must ask in_world to tell the last from the others.
btRigidBody* dynamic_body(const PhysicsWorld* w, const PhysicsBody* rb) {
  if (!w) return nullptr;
  const Body* b = w->impl().find(rb);
  return b && b->kind == BodyKind::kDynamic ? b->rigid() : nullptr;
}

}  // namespace

void PhysicsBody::describe(ClassBuilder<PhysicsBody>& c) {
  c.field("mass", &PhysicsBody::mass_);
  c.field("drag", &PhysicsBody::drag_);
  c.field("angular_drag", &PhysicsBody::angular_drag_);
  c.field("use_gravity", &PhysicsBody::use_gravity_);
  c.field("is_kinematic", &PhysicsBody::is_kinematic_);
}

PhysicsWorld* PhysicsBody::world() const { return object().engine().service<PhysicsWorld>(); }

void PhysicsBody::set_mass(float mass) {
  mass_ = mass;
  // The rebuild makes apply_mass read the fields again. Without a world or a body the stored field
  // is enough, as attach reads it.
  if (PhysicsWorld* w = world()) w->impl().rebuild(*this);
}

void PhysicsBody::set_drag(float drag) {
  drag_ = drag;
  if (PhysicsWorld* w = world()) w->impl().rebuild(*this);
}

void PhysicsBody::set_angular_drag(float drag) {
  angular_drag_ = drag;
  if (PhysicsWorld* w = world()) w->impl().rebuild(*this);
}

void PhysicsBody::set_use_gravity(bool use) {
  use_gravity_ = use;
  if (PhysicsWorld* w = world()) w->impl().rebuild(*this);
}

void PhysicsBody::set_kinematic(bool kinematic) {
  if (kinematic == is_kinematic_) return;
  is_kinematic_ = kinematic;
  if (PhysicsWorld* w = world()) w->impl().rebuild(*this);
}

bool PhysicsBody::in_world() const {
  const PhysicsWorld* w = world();
  return w && w->impl().find(this);
}

// In the world Bullet holds the current value, and motion_ only what was set or saved while
// outside it.
glm::vec3 PhysicsBody::velocity() const {
  const PhysicsWorld* w = world();
  const Body* b = w ? w->impl().find(this) : nullptr;
  return b ? to_glm(b->rigid()->getLinearVelocity()) : motion_->velocity;
}

glm::vec3 PhysicsBody::angular_velocity() const {
  const PhysicsWorld* w = world();
  const Body* b = w ? w->impl().find(this) : nullptr;
  return b ? to_glm(b->rigid()->getAngularVelocity()) : motion_->angular_velocity;
}

void PhysicsBody::set_velocity(const glm::vec3& v) {
  if (btRigidBody* b = dynamic_body(world(), this)) {
    b->setLinearVelocity(to_bt(v));
    // Setting a velocity doesn't wake a sleeping body in Bullet, so without this call it would
    // stay where it is.
    b->activate(true);
  } else if (!in_world()) {
    // Kept for attach to apply. A kinematic body in the world reaches neither branch, so the call
    // has no effect on it.
    motion_->velocity = v;
  }
}

void PhysicsBody::set_angular_velocity(const glm::vec3& w) {
  if (btRigidBody* b = dynamic_body(world(), this)) {
    b->setAngularVelocity(to_bt(w));
    b->activate(true);
  } else if (!in_world()) {
    motion_->angular_velocity = w;
  }
}

void PhysicsBody::add_force(const glm::vec3& force, ForceKind mode) {
  btRigidBody* b = dynamic_body(world(), this);
  if (!b) {
    // Out of the world, only the immediate kinds can be kept.
    if (!in_world() && mode == ForceKind::kVelocityChange) motion_->velocity += force;
    // An impulse of 10 on mass 2 adds 5 to the velocity. Forces and accelerations act over a step,
    // so they are dropped outside the world.
    if (!in_world() && mode == ForceKind::kImpulse && mass_ > 0.0f) motion_->velocity += force / mass_;
    return;
  }
  b->activate(true);
  // Read from Bullet and not from mass_, because apply_mass may have put the fallback mass in its
  // place.
  const btScalar mass = b->getInvMass() > 0 ? 1.0f / b->getInvMass() : 0.0f;
  switch (mode) {
    case ForceKind::kForce:
      b->applyCentralForce(to_bt(force));
      break;
    case ForceKind::kAcceleration:
      // Multiplying by the mass cancels Bullet's division: acceleration 3 on mass 2 becomes force
      // 6, which again accelerates by 3.
      b->applyCentralForce(to_bt(force) * mass);
      break;
    case ForceKind::kImpulse:
      b->applyCentralImpulse(to_bt(force));
      break;
    case ForceKind::kVelocityChange:
      b->setLinearVelocity(b->getLinearVelocity() + to_bt(force));
      break;
  }
}

void PhysicsBody::add_torque(const glm::vec3& torque, ForceKind mode) {
  btRigidBody* b = dynamic_body(world(), this);
  if (!b) {
    // An angular impulse would need the inertia, which comes from the built compound, so only a
    // direct velocity change is kept here.
    if (!in_world() && mode == ForceKind::kVelocityChange) motion_->angular_velocity += torque;
    return;
  }
  b->activate(true);
  const btVector3 t = to_bt(torque);
  // The world inertia, for the kinds that ignore it.
  const btMatrix3x3& inv = b->getInvInertiaTensorWorld();
  // A body without inertia has an all-zero inverse tensor that can't be inverted, so the identity
  // stands in.
  const btMatrix3x3 inertia = inv.determinant() != 0 ? inv.inverse() : btMatrix3x3::getIdentity();
  switch (mode) {
    case ForceKind::kForce:
      b->applyTorque(t);
      break;
    case ForceKind::kAcceleration:
      // Bullet multiplies by the inverse inertia, which cancels this factor and leaves t as the
      // angular acceleration.
      b->applyTorque(inertia * t);
      break;
    case ForceKind::kImpulse:
      b->applyTorqueImpulse(t);
      break;
    case ForceKind::kVelocityChange:
      b->setAngularVelocity(b->getAngularVelocity() + t);
      break;
  }
}

void PhysicsBody::add_force_at_point(const glm::vec3& force, const glm::vec3& point, ForceKind mode) {
  btRigidBody* b = dynamic_body(world(), this);
  if (!b) {
    // Without a dynamic body there is no centre of mass to measure from, so the point is dropped
    // and only the linear part may be kept.
    add_force(force, mode);
    return;
  }
  b->activate(true);
  const btVector3 f = to_bt(force);
  // Bullet expects the arm from the centre of mass in world axes. A force along that arm causes no
  // spin.
  const btVector3 rel = to_bt(point) - b->getCenterOfMassPosition();
  const btScalar mass = b->getInvMass() > 0 ? 1.0f / b->getInvMass() : 0.0f;
  switch (mode) {
    case ForceKind::kForce:
      b->applyForce(f, rel);
      break;
    case ForceKind::kAcceleration:
      b->applyForce(f * mass, rel);
      break;
    case ForceKind::kImpulse:
      b->applyImpulse(f, rel);
      break;
    case ForceKind::kVelocityChange:
      // Scaling by the mass makes the linear velocity change by exactly force; the offset adds
      // spin according to the body's inertia.
      b->applyImpulse(f * mass, rel);
      break;
  }
}

// In the world this only records a target: sync places the body there before the step and
// write_back then moves the transform. Until then the transform reads the old position, and a
// second call replaces the first.
void PhysicsBody::move_position(const glm::vec3& position) {
  if (in_world())
    motion_->target_position = position;
  else
    transform().set_position(position);
}

void PhysicsBody::turn_to(const glm::quat& rotation) {
  if (in_world())
    motion_->target_rotation = glm::normalize(rotation);
  else
    transform().set_rotation(rotation);
}

// Also false for kinematic bodies and for those outside the world, so false doesn't mean that the
// body is moving.
bool PhysicsBody::is_resting() const {
  const btRigidBody* b = dynamic_body(world(), this);
  return b && !b->isActive();
}

void PhysicsBody::wake() {
  if (btRigidBody* b = dynamic_body(world(), this)) b->activate(true);
}

void PhysicsBody::on_switched_on() {
  if (PhysicsWorld* w = world()) w->impl().attach(*this);
}

void PhysicsBody::on_switched_off() {
  if (PhysicsWorld* w = world()) w->impl().detach(*this);
  // A target left over from before would otherwise move the body when it is switched on again.
  motion_->target_position.reset();
  motion_->target_rotation.reset();
}

}  // namespace hs
