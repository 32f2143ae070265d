// The benchmark hunt scene, built in code with a fixed seed.
#include "bench/physics/hunt_world.h"

#include <cmath>
#include <random>

#include "platform/physics/collision_box.h"
#include "platform/physics/collision_capsule.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/collision_sphere.h"
#include "platform/physics/collision_terrain.h"

#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation.h"

namespace hs::bench {

namespace {

// Samples per side of the height grid, so the constructor fills 129 * 129 = 16641 heights.
constexpr int kResolution = 129;

// Makes a child with a sphere collider at an offset in the parent's own space, so placing the
// parent also places the zone.
Object& zone(Engine& e, Object& parent, const char* name, const glm::vec3& local, float radius) {
  Object& o = e.create_object(name, &parent);
  o.transform().set_local_position(local);
  o.add<CollisionSphere>().set_radius(radius);
  return o;
}

}  // namespace

// Needs ground_ and its terrain collider, so the constructor calls it only after the heights are
// set.
float HuntWorld::terrain_height(float x, float z) const { return ground_->get<CollisionTerrain>()->height_at(x, z); }

HuntWorld::HuntWorld(bool with_agents) {
  engine.events().set_echo(false);
  engine.open_empty_scene("Hunt");
  world = &engine.add_service(std::make_unique<PhysicsWorld>(engine));
  // One generator feeds the whole layout in sequence: an added, removed or reordered draw changes
  // everything placed after it, and the rays too. The agent block draws nothing from it, so both
  // kinds of world start from the same layout.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);

  ground_ = &engine.create_object("Ground");
  // The corner goes to (-200, 0, -200), which puts the middle of the terrain at the world origin,
  // where the rays start.
  ground_->transform().set_position({-kSize / 2, 0.0f, -kSize / 2});
  std::vector<float> heights(size_t(kResolution) * kResolution);
  // Row by row, x fastest. The waves add at most 0.3 + 0.1 to the 0.5 base, so values stay between
  // 0.1 and 0.9.
  for (int z = 0; z < kResolution; ++z)
    for (int x = 0; x < kResolution; ++x)
      heights[size_t(z * kResolution + x)] = 0.5f + 0.3f * std::sin(float(x) * 0.11f) * std::cos(float(z) * 0.07f) +
                                             0.1f * std::sin(float(x + 2 * z) * 0.3f);
  auto& terrain = ground_->add<CollisionTerrain>();
  terrain.set_size({kSize, kSize});
  terrain.set_max_height(20.0f);
  terrain.set_heights(kResolution, std::move(heights));

  // Picks an angle, then a distance from 8 to 8 + radius, which keeps the eye's surroundings
  // clear. The widest call, 180, reaches 188 m, still inside the 200 m half-width.
  auto ground_point = [&](float radius) {
    const float a = unit(rng) * 6.2831853f, r = 8.0f + unit(rng) * radius;
    const float x = std::cos(a) * r, z = std::sin(a) * r;
    return glm::vec3(x, terrain_height(x, z), z);
  };
  for (int i = 0; i < kTrees; ++i) {
    Object& tree = engine.create_object("Tree");
    const glm::vec3 p = ground_point(180.0f);
    auto& trunk = tree.add<CollisionCapsule>();
    trunk.set_radius(0.3f + 0.3f * unit(rng));
    trunk.set_height(8.0f + 4.0f * unit(rng));
    // Raises the origin by half the trunk's height, so a 10 m trunk is centred 5 m above its
    // ground point.
    tree.transform().set_position(p + glm::vec3(0.0f, trunk.height() * 0.5f, 0.0f));
  }
  for (int i = 0; i < kAnimals; ++i) {
    Object& animal = engine.create_object("Deer");
    animal.transform().set_position(ground_point(140.0f));
    animal.transform().set_euler({0.0f, unit(rng) * 360.0f, 0.0f});
    animal.add<PhysicsBody>().set_kinematic(true);
    Object& body = engine.create_object("Body", &animal);
    body.transform().set_local_position({0.0f, 1.1f, 0.0f});
    body.add<CollisionBox>().set_size({0.6f, 0.7f, 1.6f});
    zone(engine, animal, "Head", {0.0f, 1.7f, 0.95f}, 0.22f);
    // Lies wholly inside the head sphere: the centres are about 0.07 apart, and 0.07 + 0.08 is
    // less than 0.22. A ray from outside therefore meets the head first.
    zone(engine, animal, "Brain Prefeb", {0.0f, 1.75f, 1.0f}, 0.08f);
    zone(engine, animal, "Heart", {0.0f, 1.0f, 0.5f}, 0.12f);
    Object& lungs = engine.create_object("LungAnim", &animal);
    lungs.transform().set_local_position({0.0f, 1.15f, 0.35f});
    lungs.add<CollisionBox>().set_size({0.35f, 0.3f, 0.35f});
    animals.push_back(&animal);
    mover_centres.push_back(animal.transform().position());
  }
  for (int i = 0; i < kLoose; ++i) {
    Object& o = engine.create_object("Loose");
    const glm::vec3 p = ground_point(20.0f) + glm::vec3(0.0f, 2.0f + 8.0f * unit(rng), 0.0f);
    o.transform().set_position(p);
    if (i % 2)
      o.add<CollisionBox>().set_size(glm::vec3(0.3f + 0.5f * unit(rng)));
    else
      o.add<CollisionSphere>().set_radius(0.15f + 0.3f * unit(rng));
    o.add<PhysicsBody>().set_mass(1.0f + 4.0f * unit(rng));
    loose.push_back(&o);
  }
  for (int i = 0; i < kWalkers; ++i) {
    Object& o = engine.create_object("Walker");
    o.transform().set_position(ground_point(120.0f));
    o.add<PhysicsBody>().set_kinematic(true);
    auto& capsule = o.add<CollisionCapsule>();
    capsule.set_radius(0.4f);
    // The capsule is lifted instead of the object, so the walker's origin stays at ground level
    // and move_movers can set it straight to the terrain height.
    capsule.set_center({0.0f, 1.0f, 0.0f});
    walkers.push_back(&o);
    // Centres follow the order animals, then walkers; move_movers pairs them by index.
    mover_centres.push_back(o.transform().position());
  }
  if (with_agents) {
    auto& nav = engine.add_service(std::make_unique<Navigation>(engine));
    NavSettings s;
    s.cell_size = 0.6f;
    s.cell_height = 0.2f;
    nav.set_settings(s);
    // Comes after all colliders are placed and before the agents ask for random points.
    nav.rebuild();
    for (Object* w : walkers) {
      auto& agent = w->add<NavAgent>();
      if (auto p = nav.random_point_near(w->transform().position(), 60.0f)) agent.set_destination(*p);
    }
  }

  // The hunter's eye, 1.7 m above the ground at the middle.
  const glm::vec3 eye(0.0f, terrain_height(0.0f, 0.0f) + 1.7f, 0.0f);
  // The benchmarks wrap their index with & 1023, so this count and that mask must change together.
  for (int i = 0; i < 1024; ++i) {
    glm::vec3 dir;
    if (i % 2 == 0) {
      const Object& a = *animals[size_t(i / 2) % animals.size()];
      const glm::vec3 target =
          a.transform().position() + glm::vec3(unit(rng) - 0.5f, 0.5f + 1.5f * unit(rng), unit(rng) - 0.5f);
      dir = glm::normalize(target - eye);
    } else {
      // Pitch runs from -12 to +3 degrees, so most of these rays look downward. The direction
      // below has unit length, which makes kRayLength a true distance.
      const float yaw = unit(rng) * 6.2831853f, pitch = glm::radians(-12.0f + 15.0f * unit(rng));
      dir = glm::vec3(std::cos(yaw) * std::cos(pitch), std::sin(pitch), std::sin(yaw) * std::cos(pitch));
    }
    rays.push_back({eye, dir});
  }
  // Let the loose bodies land once so the step is timed on a settled scene.
  for (int i = 0; i < 100; ++i) world->on_physics_step(0.02);
}

// t is the total time, not a step: each position is computed afresh from its centre, so no error
// builds up. At 0.2 radians per unit of t on a 3 m circle, a t increase of 0.02 moves a body about
// 0.012 m.
void HuntWorld::move_movers(float t) {
  std::vector<Object*> movers(animals);
  movers.insert(movers.end(), walkers.begin(), walkers.end());
  for (size_t i = 0; i < movers.size(); ++i) {
    const float a = t * 0.2f + float(i);
    const glm::vec3 c = mover_centres[i];
    const glm::vec3 p = c + glm::vec3(std::cos(a), 0.0f, std::sin(a)) * 3.0f;
    movers[i]->transform().set_position({p.x, terrain_height(p.x, p.z), p.z});
    movers[i]->transform().set_euler({0.0f, glm::degrees(-a), 0.0f});
  }
}

void HuntWorld::rethrow_resting() {
  for (Object* o : loose) {
    auto* rb = o->get<PhysicsBody>();
    // Only a body that is both awake and faster than 0.05 is left alone; one that is nearly still
    // is thrown again even before it counts as resting.
    if (!rb->is_resting() && glm::length(rb->velocity()) > 0.05f) continue;
    const glm::vec3 p = o->transform().position();
    // Keeps x and z and restarts 3 m above the ground there, so a body over ground at height 9
    // goes to 12.
    o->transform().set_position({p.x, terrain_height(p.x, p.z) + 3.0f, p.z});
    rb->set_velocity({0.5f, 1.0f, -0.5f});
  }
}

}  // namespace hs::bench
