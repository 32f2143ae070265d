// PhysicsWorld::Impl, membership and poses: which Bullet body each collider
// and rigid body lives in, building and rebuilding those bodies, bringing
// them to their transforms before a step and writing dynamic ones back.
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/physics_body.h"

namespace hs {

namespace {

// Bullet treats zero mass as immovable, so apply_mass puts this small positive value in place of a
// mass it can't use.
constexpr float kFallbackMass = 0.001f;
// Relative poses pass through an inverse and a product on each sync. Without a tolerance, rounding
// alone would count as a moved child and keep waking the body.
constexpr float kChildTolerance = 1e-5f;

// Solid convex colliders become parts of their rigid body's compound.
bool joins_compound(const CollisionShape& c) {
  // Other colliders, triggers included, get a body of their own from make_single.
  const ShapeKind k = c.shape_kind();
  return !c.is_trigger() && (k == ShapeKind::kBox || k == ShapeKind::kSphere || k == ShapeKind::kCapsule);
}

bool near(const glm::vec3& a, const glm::vec3& b) {
  return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(kChildTolerance)));
}
// Compares component by component, so q and -q count as different although they are the same
// rotation; the cost is one needless child update.
bool near(const glm::quat& a, const glm::quat& b) {
  const glm::vec4 d = glm::abs(glm::vec4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w));
  return glm::all(glm::lessThanEqual(d, glm::vec4(kChildTolerance)));
}

// Bullet scales velocity by pow(1 - damping, dt), so this conversion yields exp(-drag * dt)
// whatever the step length. Drag 1 becomes about 0.632; zero, negative and NaN drag become 0.
float damping_of(float drag) { return drag > 0.0f ? 1.0f - std::exp(-drag) : 0.0f; }

}  // namespace

Body* PhysicsWorld::Impl::find(const CollisionShape* c) const {
  auto it = collider_bodies.find(c);
  return it == collider_bodies.end() ? nullptr : it->second;
}

Body* PhysicsWorld::Impl::find(const PhysicsBody* rb) const {
  auto it = rigid_bodies.find(rb);
  return it == rigid_bodies.end() ? nullptr : it->second;
}

// The search starts at the collider's own object and goes up, so the nearest rigid body wins.
// Those not registered in rigid_bodies are passed over, which lets a collider belong to an outer
// body while the inner one is switched off.
PhysicsBody* PhysicsWorld::Impl::owner_of(const CollisionShape& c) const {
  for (const Object* o = &c.object(); o; o = o->parent())
    for (PhysicsBody* rb : o->get_all<PhysicsBody>())
      if (rigid_bodies.count(rb)) return rb;
  return nullptr;
}

// Keeps the rule that bodies[i]->index equals i, which delete_body relies on. Each Body is
// allocated separately, so pointers to it survive growth of the vector.
Body& PhysicsWorld::Impl::new_body() {
  bodies.push_back(std::make_unique<Body>());
  bodies.back()->index = bodies.size() - 1;
  return *bodies.back();
}

// Neighbours are woken first, because wake_touching does nothing once the body is out of Bullet.
// Callers must drop their map entries for this body themselves, and the reference is dead on
// return.
void PhysicsWorld::Impl::delete_body(Body& body) {
  wake_touching(body);
  remove_from_bullet(body);
  const size_t i = body.index;
  // The last body fills the gap, so removal is cheap but reorders the list. A loop that deletes as
  // it goes must look at the same slot again.
  if (i + 1 != bodies.size()) {
    std::swap(bodies[i], bodies.back());
    bodies[i]->index = i;
  }
  bodies.pop_back();
}

void PhysicsWorld::Impl::add_to_bullet(Body& body) {
  if (body.in_bullet) return;
  body.object->setUserPointer(&body);
  // An explicit group and mask replace Bullet's defaults, which would filter static and kinematic
  // objects out of pairs with one another.
  const int group = btBroadphaseProxy::DefaultFilter, mask = btBroadphaseProxy::AllFilter;
  if (btRigidBody* rb = body.rigid())
    world->addRigidBody(rb, group, mask);
  else
    world->addCollisionObject(body.object.get(), group, mask);
  body.in_bullet = true;
}

void PhysicsWorld::Impl::remove_from_bullet(Body& body) {
  if (!body.in_bullet) return;
  if (btRigidBody* rb = body.rigid())
    world->removeRigidBody(rb);
  else
    world->removeCollisionObject(body.object.get());
  body.in_bullet = false;
}

// Bodies resting on one that goes away or jumps must not stay asleep.
void PhysicsWorld::Impl::wake_touching(const Body& body) {
  if (!body.in_bullet) return;
  const btCollisionObject* self = body.object.get();
  for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    if (m->getBody0() == self)
      const_cast<btCollisionObject*>(m->getBody1())->activate(true);
    else if (m->getBody1() == self)
      const_cast<btCollisionObject*>(m->getBody0())->activate(true);
  }
}

// Builds the shape at the object's present world scale and stores that scale so sync can notice a
// change. Returns false when no shape came out, and the caller must then drop the part. An error
// is logged once per collider handle, however often the build is retried.
bool PhysicsWorld::Impl::make_part(CollisionShape& c, Part& part) {
  part.collider = &c;
  part.object = &c.object();
  part.scale = world_pose(c.object()).scale;
  std::string error;
  part.build = build_shape(c, part.scale, error);
  if (!error.empty() && reported_errors.insert(handle_key(c.handle_id())).second)
    engine.log("physics: " + c.object().path() + ": " + c.class_name() + ": " + error + "; left out of the world");
  return part.build.shape != nullptr;
}

void PhysicsWorld::Impl::make_single(CollisionShape& c, PhysicsBody* group) {
  Part part;
  // On failure nothing is registered, so find keeps returning null for this collider.
  if (!make_part(c, part)) return;
  Body& b = new_body();
  const bool character = c.shape_kind() == ShapeKind::kCharacter;
  // A character stays a character even below a rigid body. Other colliders are kinematic when a
  // rigid body carries them, since they follow its motion, and static otherwise.
  b.kind = character ? BodyKind::kCharacter : group ? BodyKind::kKinematic : BodyKind::kStatic;
  b.trigger = c.is_trigger() && !character;
  b.rigid_body = group;
  b.driver = &c.object();
  b.object = std::make_unique<btCollisionObject>();
  b.object->setCollisionShape(part.build.shape.get());
  int flags =
      b.kind == BodyKind::kStatic ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  b.object->setCollisionFlags(flags);
  // These objects are moved from their transforms, not by the solver, so Bullet must not put them
  // to sleep for seeming idle.
  if (b.kind != BodyKind::kStatic) b.object->setActivationState(DISABLE_DEACTIVATION);
  glm::vec3 p;
  glm::quat q;
  shape_pose(c, part.build, p, q);
  b.parts.push_back(std::move(part));
  b.object->setWorldTransform(to_bt(p, q));
  // Starting with equal current and interpolation poses keeps the first placement from reading as
  // motion.
  b.object->setInterpolationWorldTransform(to_bt(p, q));
  b.last_position = p;
  b.last_rotation = q;
  collider_bodies[&c] = &b;
  add_to_bullet(b);
}

// Rebuilds a rigid body's compound from its parts, where its object is now.
void PhysicsWorld::Impl::build_compound(Body& b) {
  // The body leaves Bullet while its shape is swapped, so that no broadphase entry or cached
  // contact still refers to the old children when it is added again.
  remove_from_bullet(b);
  const Pose driver = world_pose(*b.driver);
  const glm::vec3 pos = driver.position;
  const glm::quat rot = driver.rotation;
  const glm::quat inv = glm::inverse(rot);
  glm::vec3 weighted(0.0f);
  float volume = 0.0f;
  for (Part& part : b.parts) {
    glm::vec3 p;
    glm::quat q;
    shape_pose(*part.collider, part.build, part.object == b.driver ? driver : world_pose(*part.object), p, q);
    part.rel_position = inv * (p - pos);
    part.rel_rotation = inv * q;
    // The centre of mass is the volume-weighted mean of the part positions: volumes 1 and 3 at x 0
    // and x 4 give (0 * 1 + 4 * 3) / 4 = 3.
    weighted += part.rel_position * part.build.volume;
    volume += part.build.volume;
  }
  b.com = b.kind == BodyKind::kDynamic && volume > 0.0f ? weighted / volume : glm::vec3(0.0f);
  auto shape = std::make_unique<btCompoundShape>(true, int(b.parts.size()));
  for (Part& part : b.parts)
    shape->addChildShape(to_bt(part.rel_position - b.com, part.rel_rotation), part.build.shape.get());
  btRigidBody* rigid = b.rigid();
  // The rigid body must point at the new compound before the next line releases the old one.
  rigid->setCollisionShape(shape.get());
  b.compound_shape = std::move(shape);
  // The order matters: apply_mass takes its inertia from the compound just set, and place needs
  // the new b.com to turn the object's pose into Bullet's.
  apply_mass(b);
  place(b, pos, rot, true);
  add_to_bullet(b);
}

void PhysicsWorld::Impl::apply_mass(Body& b) {
  btRigidBody* rigid = b.rigid();
  const PhysicsBody& rb = *b.rigid_body;
  b.kind = rb.is_kinematic() ? BodyKind::kKinematic : BodyKind::kDynamic;
  // Both kind bits are cleared so that a body switching between kinematic and dynamic doesn't keep
  // the old one; its other flags carry over.
  int flags =
      rigid->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.kind == BodyKind::kKinematic) {
    // Zero mass gives a zero inverse mass, so forces and contacts can't move the body.
    rigid->setMassProps(0.0f, btVector3(0, 0, 0));
    rigid->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    rigid->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    float mass = rb.mass();
    // The negated test also catches NaN, and the second one catches infinity. The warning appears
    // once per rigid body, though this runs on each rebuild.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
      if (reported_errors.insert(handle_key(rb.handle_id())).second)
        engine.log("physics: " + rb.object().path() + ": PhysicsBody: mass must be above 0; using " +
                   std::to_string(kFallbackMass));
      mass = kFallbackMass;
    }
    btVector3 inertia(0, 0, 0);
    // A compound without children has no extent to work from. Its inertia stays zero, which Bullet
    // stores as a zero inverse, so torques don't turn the body.
    if (b.compound_shape && b.compound_shape->getNumChildShapes() > 0)
      b.compound_shape->calculateLocalInertia(mass, inertia);
    rigid->setCollisionFlags(flags);
    rigid->setMassProps(mass, inertia);
    rigid->forceActivationState(ACTIVE_TAG);
    rigid->setDeactivationTime(0.0f);
  }
  // setMassProps changes only the local inverse inertia; the world-space tensor used by the solver
  // has to be derived again.
  rigid->updateInertiaTensor();
  rigid->setDamping(damping_of(rb.drag()), damping_of(rb.angular_drag()));
  if (rb.use_gravity()) {
    rigid->setFlags(rigid->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rigid->setGravity(world->getGravity());
  } else {
    // The flag is needed as well as the zero gravity, because addRigidBody would otherwise set the
    // world's gravity on the body when build_compound adds it back.
    rigid->setFlags(rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rigid->setGravity(btVector3(0, 0, 0));
  }
}

// Takes the pose of the object's origin, while Bullet's transform sits at the centre of mass. With
// com (0, 1, 0) and no rotation, position (5, 0, 0) becomes (5, 1, 0) in Bullet; write_back does
// the reverse.
void PhysicsWorld::Impl::place(Body& b, const glm::vec3& position, const glm::quat& rotation, bool teleport) {
  const btTransform t = to_bt(position + rotation * b.com, rotation);
  b.object->setWorldTransform(t);
  // A kinematic body keeps its previous pose so Bullet sees the motion as velocity.
  if (teleport || b.kind != BodyKind::kKinematic || !b.compound) b.object->setInterpolationWorldTransform(t);
  if (b.kind == BodyKind::kDynamic) b.object->activate(true);
  // Refreshes the broadphase box at once, so casts made before the next step find the body in its
  // new place.
  if (b.in_bullet) world->updateSingleAabb(b.object.get());
  // These hold the object's pose, not Bullet's shifted one, because sync compares them with the
  // object's transform.
  b.last_position = position;
  b.last_rotation = rotation;
}

// Finds the collider a home: a part of its rigid body's compound, or a
// body of its own (moving with its rigid body when it has one).
void PhysicsWorld::Impl::home(CollisionShape& c) {
  PhysicsBody* rb = owner_of(c);
  Body* owner = rb ? find(rb) : nullptr;
  if (owner && joins_compound(c)) {
    Part part;
    if (!make_part(c, part)) return;
    owner->parts.push_back(std::move(part));
    collider_bodies[&c] = owner;
    // A new part changes the centre of mass and the inertia, so the whole compound is rebuilt
    // instead of just gaining a child.
    build_compound(*owner);
  } else {
    make_single(c, rb);
  }
}

// Takes a collider out of its body without ending its pairs.
void PhysicsWorld::Impl::remove_from_body(CollisionShape& c) {
  Body* b = find(&c);
  if (!b) return;
  // The map entry goes first, since delete_body below frees the Body it points to.
  collider_bodies.erase(&c);
  if (!b->compound) {
    delete_body(*b);
    return;
  }
  std::erase_if(b->parts, [&](const Part& p) { return p.collider == &c; });
  wake_touching(*b);
  build_compound(*b);
}

void PhysicsWorld::Impl::attach(CollisionShape& c) {
  // Makes a repeated attach harmless, for example when a collider has already been adopted.
  if (find(&c)) return;
  home(c);
}

// The body goes first, so find already returns null for this collider when the exit hooks run.
// end_pairs runs even if the collider had no body, which clears pairs kept from an earlier one.
void PhysicsWorld::Impl::detach(CollisionShape& c) {
  remove_from_body(c);
  end_pairs(c);
}

// Pairs are left alone, so a change of shape doesn't in itself send an exit and a new enter.
// Testing c.active() as well gives a collider whose last shape failed another try once its fields
// change.
void PhysicsWorld::Impl::rebuild(CollisionShape& c) {
  const bool was_in = find(&c) != nullptr;
  remove_from_body(c);
  if (was_in || c.active()) home(c);
}

// The colliders in the world that this rigid body carries (its object and
// children, stopping at children with a rigid body of their own).
std::vector<CollisionShape*> PhysicsWorld::Impl::colliders_below(PhysicsBody& rb) const {
  std::vector<CollisionShape*> out;
  std::vector<const Object*> stack{&rb.object()};
  while (!stack.empty()) {
    const Object* o = stack.back();
    stack.pop_back();
    if (o != &rb.object()) {
      bool own_body = false;
      // Only registered rigid bodies stop the descent, matching owner_of: children of a
      // switched-off one still belong to the outer body.
      for (PhysicsBody* other : o->get_all<PhysicsBody>()) own_body |= rigid_bodies.count(other) > 0;
      if (own_body) continue;
    }
    for (const auto& comp : o->components())
      if (auto* c = dynamic_cast<CollisionShape*>(comp.get()); c && collider_bodies.count(c)) out.push_back(c);
    for (const auto& child : o->children()) stack.push_back(child.get());
  }
  return out;
}

void PhysicsWorld::Impl::attach(PhysicsBody& rb) {
  if (find(&rb)) return;
  Body& b = new_body();
  b.compound = true;
  b.rigid_body = &rb;
  b.driver = &rb.object();
  b.kind = rb.is_kinematic() ? BodyKind::kKinematic : BodyKind::kDynamic;
  b.compound_shape = std::make_unique<btCompoundShape>(true, 0);
  // Mass 0 and the empty compound are placeholders until build_compound sets real ones. There is
  // no motion state because sync and write_back carry the poses.
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b.compound_shape.get());
  b.object = std::make_unique<btRigidBody>(info);
  rigid_bodies[&rb] = &b;
  Body* self = &b;  // the vector may move below; the Body itself does not
  // Colliders already in the world move into this body.
  for (CollisionShape* c : colliders_below(rb)) {
    // The loop runs over a copied list, so collider_bodies may change here. The collider has to
    // leave its present body before it gets another, or two bodies would hold it.
    remove_from_body(*c);
    if (joins_compound(*c)) {
      Part part;
      if (make_part(*c, part)) {
        self->parts.push_back(std::move(part));
        collider_bodies[c] = self;
      }
    } else {
      make_single(*c, &rb);
    }
  }
  build_compound(*self);
  btRigidBody* rigid = self->rigid();
  if (self->kind == BodyKind::kDynamic) {
    // Hands back the velocity that detach saved or that was set while the body was out of the
    // world.
    rigid->setLinearVelocity(to_bt(rb.motion_->velocity));
    rigid->setAngularVelocity(to_bt(rb.motion_->angular_velocity));
  }
}

// Saves the velocities, deletes the compound and the separate bodies tied to rb, then gives the
// colliders new homes. Their pairs aren't ended, because the colliders themselves may remain in
// the world.
void PhysicsWorld::Impl::detach(PhysicsBody& rb) {
  Body* b = find(&rb);
  if (!b) return;
  if (b->kind == BodyKind::kDynamic) {
    rb.motion_->velocity = to_glm(b->rigid()->getLinearVelocity());
    rb.motion_->angular_velocity = to_glm(b->rigid()->getAngularVelocity());
  }
  // Must happen before the colliders are homed again, or owner_of would find this rigid body once
  // more.
  rigid_bodies.erase(&rb);
  std::vector<CollisionShape*> carried;
  for (const Part& p : b->parts) {
    carried.push_back(p.collider);
    collider_bodies.erase(p.collider);
  }
  delete_body(*b);
  for (size_t i = 0; i < bodies.size();) {
    Body& other = *bodies[i];
    if (other.rigid_body == &rb && !other.compound) {
      // A body that isn't a compound holds exactly one part. Its collider is noted before
      // delete_body frees it.
      carried.push_back(other.parts[0].collider);
      collider_bodies.erase(other.parts[0].collider);
      delete_body(other);  // swaps the last body into slot i
    } else {
      ++i;
    }
  }
  // Colliders that stay switched on become fixed, or join an outer body.
  for (CollisionShape* c : carried)
    if (c->active()) home(*c);
}

// The PhysicsBody setters come through here to have their fields read again. Outside the world it
// does nothing, as attach reads the fields later.
void PhysicsWorld::Impl::rebuild(PhysicsBody& rb) {
  // The btRigidBody stays, and with it the body's velocity.
  if (Body* b = find(&rb)) build_compound(*b);
}

// Rigid bodies are attached in a first pass over both scenes, so in the second each collider finds
// its owner at once instead of starting as static and being moved.
void PhysicsWorld::Impl::adopt_live_components() {
  std::vector<Scene*> scenes{&engine.active_scene(), &engine.persistent_scene()};
  for (Scene* s : scenes)
    s->for_each_object([&](Object& o) {
      for (const auto& comp : o.components())
        if (auto* rb = dynamic_cast<PhysicsBody*>(comp.get()); rb && rb->active()) attach(*rb);
    });
  for (Scene* s : scenes)
    s->for_each_object([&](Object& o) {
      for (const auto& comp : o.components())
        if (auto* c = dynamic_cast<CollisionShape*>(comp.get()); c && c->active()) attach(*c);
    });
}

// Skips the walk over the bodies while neither the frame count nor the physics time has changed
// since the last sync, so many casts in a row pay for it once.
void PhysicsWorld::Impl::ensure_synced() {
  const Clock& clock = engine.clock();
  if (clock.frame_count() != synced_frame || clock.physics_time() != synced_physics_time) sync();
}

void PhysicsWorld::Impl::sync() {
  synced_frame = engine.clock().frame_count();
  synced_physics_time = engine.clock().physics_time();
  // Rebuilding deletes and adds bodies, which would reorder the list being walked, so these
  // colliders wait until the loop is done.
  std::vector<CollisionShape*> rescaled;
  std::vector<Pose> poses;  // of one compound's parts
  for (size_t i = 0; i < bodies.size(); ++i) {
    Body& b = *bodies[i];
    if (!b.compound) {
      Part& part = b.parts[0];
      const Pose pose = world_pose(*part.object);
      // Scale is baked into the shape, so a change needs a new shape and not just a new pose.
      if (pose.scale != part.scale) {
        rescaled.push_back(part.collider);
        continue;
      }
      glm::vec3 p;
      glm::quat q;
      shape_pose(*part.collider, part.build, pose, p, q);
      if (p != b.last_position || q != b.last_rotation) {
        // Moving a static object doesn't wake what sleeps on it, so a body resting on a removed
        // floor would hang in the air.
        if (b.kind == BodyKind::kStatic) wake_touching(b);
        place(b, p, q, true);
      }
      continue;
    }
    const Pose driver = world_pose(*b.driver);
    poses.clear();
    bool rescale = false;
    for (const Part& part : b.parts) {
      poses.push_back(part.object == b.driver ? driver : world_pose(*part.object));
      rescale |= poses.back().scale != part.scale;
    }
    if (rescale) {
      // Out of Bullet first: the compound still points at the old shapes.
      remove_from_bullet(b);
      for (size_t k = 0; k < b.parts.size(); ++k) {
        Part& part = b.parts[k];
        if (poses[k].scale == part.scale) continue;
        std::string error;
        part.scale = poses[k].scale;
        part.build = build_shape(*part.collider, part.scale, error);
      }
      // A part without a shape at the new scale leaves the compound and the map together, keeping
      // the rule that a mapped collider has a part in its body.
      std::erase_if(b.parts, [&](const Part& part) {
        if (part.build.shape) return false;
        collider_bodies.erase(part.collider);
        return true;
      });
      build_compound(b);
      continue;
    }
    const glm::vec3 pos = driver.position;
    const glm::quat rot = driver.rotation;
    const glm::quat inv = glm::inverse(rot);
    bool children_moved = false;
    for (size_t k = 0; k < b.parts.size(); ++k) {
      Part& part = b.parts[k];
      glm::vec3 p;
      glm::quat q;
      shape_pose(*part.collider, part.build, poses[k], p, q);
      const glm::vec3 rp = inv * (p - pos);
      const glm::quat rq = inv * q;
      // The stored pose changes only when the tolerance is exceeded, so slow drift adds up against
      // the old value and is caught in the end.
      if (!near(rp, part.rel_position) || !near(rq, part.rel_rotation)) {
        part.rel_position = rp;
        part.rel_rotation = rq;
        children_moved = true;
      }
    }
    if (children_moved) {
      for (size_t k = 0; k < b.parts.size(); ++k)
        b.compound_shape->updateChildTransform(int(k), to_bt(b.parts[k].rel_position - b.com, b.parts[k].rel_rotation),
                                               false);
      // The child updates above pass false to skip this work per child; it is done once for them
      // all.
      b.compound_shape->recalculateLocalAabb();
      b.object->activate(true);
    }
    PhysicsBody& rb = *b.rigid_body;
    // Position and rotation targets are independent: with only a position target, the rotation
    // still comes from the object's transform.
    const glm::vec3 target_p = rb.motion_->target_position.value_or(pos);
    const glm::quat target_q = rb.motion_->target_rotation.value_or(rot);
    // An object that hasn't moved since write_back matches exactly and isn't placed, so its
    // simulated pose isn't overwritten. A dynamic body is teleported, while a kinematic one keeps
    // its previous pose so its motion counts as velocity.
    if (target_p != b.last_position || target_q != b.last_rotation || children_moved)
      place(b, target_p, target_q, b.kind == BodyKind::kDynamic);
  }
  for (CollisionShape* c : rescaled) rebuild(*c);
}

void PhysicsWorld::Impl::write_back() {
  for (auto& bp : bodies) {
    Body& b = *bp;
    if (!b.compound) continue;
    PhysicsBody& rb = *b.rigid_body;
    Transform& t = b.driver->transform();
    if (b.kind == BodyKind::kDynamic) {
      // A sleeping body hasn't moved, so its transform is left alone, unless a target is waiting
      // and must still be cleared below.
      if (!b.object->isActive() && !rb.motion_->target_position && !rb.motion_->target_rotation) continue;
      const btTransform& w = b.object->getWorldTransform();
      const glm::quat q = glm::normalize(to_glm(w.getRotation()));
      // Undoes the shift made in place: a Bullet origin of (5, 1, 0) with com (0, 1, 0) and no
      // rotation puts the object at (5, 0, 0).
      t.set_position_and_rotation(to_glm(w.getOrigin()) - q * b.com, q);
    } else if (rb.motion_->target_position || rb.motion_->target_rotation) {
      t.set_position_and_rotation(rb.motion_->target_position.value_or(t.position()),
                                  rb.motion_->target_rotation.value_or(t.rotation()));
    } else {
      // A kinematic body without a target follows its object's transform, so there is nothing to
      // write back.
      continue;
    }
    // A target lasts for one step; left set, it would pull the body back on each later sync.
    rb.motion_->target_position.reset();
    rb.motion_->target_rotation.reset();
    // Read back, so the next step sees an unchanged transform as unchanged.
    const Pose placed = world_pose(*b.driver);
    b.last_position = placed.position;
    b.last_rotation = placed.rotation;
  }
}

}  // namespace hs
