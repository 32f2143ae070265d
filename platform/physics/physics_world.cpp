// PhysicsWorld: the service facade, the Bullet world's set-up and the
// physics step.
#include "platform/physics/physics_world.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_world_impl.h"

namespace hs {

namespace {

// Which pairs of bodies Bullet should test at all: only pairs that can
// matter to the simulation or to trigger and contact reports.
class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Body* a = body_of(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Body* b = body_of(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0;
    if (a == b || a->driver == b->driver) return false;
    if (a->rigid_body && a->rigid_body == b->rigid_body) return false;  // parts of one body
    if (a->trigger && b->trigger) return false;
    if (a->kind == BodyKind::kDynamic || b->kind == BodyKind::kDynamic) return true;
    if (a->trigger || b->trigger) return !(a->kind == BodyKind::kStatic && b->kind == BodyKind::kStatic);
    return false;  // fixed, kinematic and character bodies do not push one another
  }
};

}  // namespace

PhysicsWorld::Impl::Impl(Engine& e) : engine(e) {
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setGravity(btVector3(0.0f, -9.81f, 0.0f));
  // Fixed bodies update their boxes when they move; the rest is Bullet's.
  world->setForceUpdateAllAabbs(false);
  pair_filter = std::make_unique<PairFilter>();
  world->getPairCache()->setOverlapFilterCallback(pair_filter.get());
}

PhysicsWorld::Impl::~Impl() {
  for (auto& b : bodies)
    if (b->in_bullet) world->removeCollisionObject(b->object.get());
  touching.clear();
  world.reset();
  bodies.clear();
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(&engine), impl_(std::make_unique<Impl>(engine)) {
  impl_->adopt_live_components();
}

PhysicsWorld::~PhysicsWorld() = default;

glm::vec3 PhysicsWorld::gravity() const { return to_glm(impl_->world->getGravity()); }

void PhysicsWorld::set_gravity(const glm::vec3& g) { impl_->world->setGravity(to_bt(g)); }

size_t PhysicsWorld::body_count() const { return impl_->bodies.size(); }

void PhysicsWorld::update_from_transforms() { impl_->sync(); }

void PhysicsWorld::on_physics_step(double step_seconds) {
  if (!(step_seconds >= Clock::kMinPhysicsStep)) return;
  impl_->sync();
  // One step of exactly the engine's length: the engine's loop sets the count.
  impl_->world->stepSimulation(btScalar(step_seconds), 0, btScalar(step_seconds));
  impl_->write_back();
  ++step_count_;
  last_step_ = step_seconds;
  impl_->dispatch_events();
}

void PhysicsWorld::on_scene_unloading(Scene&) { impl_->unloading = true; }

void PhysicsWorld::on_scene_activated(Scene&) { impl_->unloading = false; }

void PhysicsWorld::on_frame_end() { impl_->unloading = false; }

}  // namespace hs
