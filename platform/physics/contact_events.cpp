// PhysicsWorld::Impl, events: finds the collider pairs that touch after a
// step, compares them with the step before, and calls the trigger and
// contact hooks for pairs that began or ended.
//
// Calls go out only after the whole list is known, and each call first
// checks that both colliders are still there, so hooks may switch off,
// destroy or copy objects (and so end pairs) while the list is delivered.
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/physics_body.h"

namespace hs {

namespace {

// Solid bodies within this gap count as touching; triggers need overlap.
constexpr float kContactDistance = 0.01f;

enum class Phase { kEnter, kExit };

struct Pending {
  PairKey key;
  PairState state;
  Phase phase;
};

}  // namespace

// Calls the hooks of self's object (and its rigid body's object) for one
// begin or end of touching other.
static void call_side(CollisionShape& self, CollisionShape& other, const PairState& st, Phase phase) {
  const bool self_is_a = st.a.get() == &self;
  std::vector<Object*> objects{&self.object()};
  if (Object* body = (self_is_a ? st.a_body : st.b_body).get(); body && body != &self.object()) objects.push_back(body);
  const Contact contact{&other, &other.object(), st.point, self_is_a ? st.normal : -st.normal, st.impulse};
  std::vector<Ref<Component>> receivers;
  for (Object* o : objects)
    for (const auto& c : o->components()) receivers.push_back(c->ref());
  for (const Ref<Component>& r : receivers) {
    Component* c = r.get();
    if (!c || !c->active()) continue;
    if (st.trigger) {
      if (phase == Phase::kEnter)
        c->on_trigger_enter(other);
      else
        c->on_trigger_exit(other);
    } else {
      if (phase == Phase::kEnter)
        c->on_contact_enter(contact);
      else
        c->on_contact_exit(contact);
    }
  }
}

void PhysicsWorld::Impl::dispatch_events() {
  std::map<PairKey, PairState> now;
  const int manifolds = dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const Body* b0 = body_of(m->getBody0());
    const Body* b1 = body_of(m->getBody1());
    if (!b0 || !b1) continue;
    const bool trigger = b0->trigger || b1->trigger;
    const float limit = trigger ? 0.0f : kContactDistance;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > limit) continue;
      CollisionShape* c0 = b0->part_at(pt.m_index0).collider;
      CollisionShape* c1 = b1->part_at(pt.m_index1).collider;
      if (c0 == c1) continue;
      uint64_t k0 = handle_key(c0->handle_id()), k1 = handle_key(c1->handle_id());
      // The manifold's normal points from body 1 to body 0.
      glm::vec3 normal = to_glm(pt.m_normalWorldOnB);
      const Body *o0 = b0, *o1 = b1;
      if (k1 < k0) {
        std::swap(k0, k1);
        std::swap(c0, c1);
        std::swap(o0, o1);
        normal = -normal;
      }
      auto [it, fresh] = now.try_emplace(PairKey{k0, k1});
      PairState& st = it->second;
      if (fresh) {
        st.a = c0;
        st.b = c1;
        if (o0->rigid_body) st.a_body = &o0->rigid_body->object();
        if (o1->rigid_body) st.b_body = &o1->rigid_body->object();
        st.trigger = trigger;
        st.point = to_glm(pt.getPositionWorldOnB());
        st.normal = normal;
      }
      st.impulse += pt.getAppliedImpulse();
    }
  }

  std::vector<Pending> pending;
  for (const auto& [key, old] : touching)
    if (!now.count(key) && old.announced) pending.push_back({key, old, Phase::kExit});
  for (auto& [key, cur] : now) {
    auto it = touching.find(key);
    if (it != touching.end()) {
      cur.announced = it->second.announced;
      cur.a_body = it->second.a_body;
      cur.b_body = it->second.b_body;
    } else {
      pending.push_back({key, cur, Phase::kEnter});
    }
  }
  touching = std::move(now);

  for (Pending& p : pending) {
    if (p.phase == Phase::kEnter) {
      // Gone already if a hook took one side out of the world.
      auto it = touching.find(p.key);
      if (it == touching.end() || it->second.announced) continue;
      it->second.announced = true;
    }
    // The trigger's side hears first; two solids in handle order.
    CollisionShape* first = p.state.a.get();
    CollisionShape* second = p.state.b.get();
    if (first && second && second->is_trigger() && !first->is_trigger()) std::swap(first, second);
    for (int side = 0; side < 2; ++side) {
      CollisionShape* self = side == 0 ? first : second;
      CollisionShape* other = side == 0 ? second : first;
      if (!self || !other || !find(self)) continue;
      if (p.phase == Phase::kEnter && !touching.count(p.key)) break;
      call_side(*self, *other, p.state, p.phase);
    }
  }
}

void PhysicsWorld::Impl::end_pairs(CollisionShape& c) {
  const uint64_t k = handle_key(c.handle_id());
  std::vector<PairState> ended;
  for (auto it = touching.begin(); it != touching.end();) {
    if (it->first.a == k || it->first.b == k) {
      if (it->second.announced) ended.push_back(it->second);
      it = touching.erase(it);
    } else {
      ++it;
    }
  }
  if (unloading) return;
  for (const PairState& st : ended) {
    CollisionShape* other = st.a.get() == &c ? st.b.get() : st.a.get();
    if (other && find(other)) call_side(*other, c, st, Phase::kExit);
  }
}

}  // namespace hs
