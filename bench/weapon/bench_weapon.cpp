// Rifle benchmarks, headless on the real physics:
//  - one bullet (kit bullet, zone scorer and both look-aheads) from its
//    release to its strike on an animal 300 m away, over a forest of 200
//    trees: CPU time per physics step (engine frame work included);
//  - the aim reader's frame step on an animal (cast, all-hits cast, zone
//    choice, texts), on a tree and on open sky.
// Prints medians of the repetitions; run with --benchmark_repetitions.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "hunt/weapon/bullet_ray_hit.h"
#include "hunt/weapon/cam_ray.h"
#include "hunt/weapon/organ_hits.h"
#include "hunt/animals/damage_manager.h"
#include "hunt/screen/gameplay_ui_handler.h"
#include "hunt/weapon/weapon_classes.h"
#include "kits/action_camera/kit_bullet.h"
#include "platform/core/engine.h"
#include "platform/physics/collision_box.h"
#include "platform/physics/collision_sphere.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/text_label.h"
#include "platform/ui/widget_image.h"
#include "state/game_state.h"

namespace hs::bench {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// One scene serves both benchmarks. The engine owns the objects and the physics service, and the
// raw pointers only look into it, so they are good only while this struct lives.
struct Range {
  Engine engine;
  PhysicsWorld* physics = nullptr;
  Object* bullet = nullptr;  // the template, hidden
  camRAy* reader = nullptr;

  Range() {
    engine.events().set_echo(false);
    register_weapon_classes(engine.classes());
    engine.open_empty_scene("Range");
    physics = &engine.add_service(std::make_unique<PhysicsWorld>(engine));
    box("Ground", {0.0f, -0.5f, 200.0f}, {400.0f, 1.0f, 600.0f}, nullptr, "scene");
    for (int i = 0; i < 200; ++i) {
      // Remainders scatter the trees the same way in each run, so timings can be compared: x falls
      // in -80 to 79 and z in 10 to 389. Tree 1 stands at x = -43, z = 63, while tree 80 gets x =
      // 0 and is left out below.
      const float x = float((i * 37) % 160) - 80.0f;
      const float z = float((i * 53) % 380) + 10.0f;
      if (std::abs(x) < 4.0f) continue;  // keep the line of fire clear
      box("Tree", {x, 3.0f, z}, {0.6f, 6.0f, 0.6f}, nullptr, "scene");
    }
    Object& deer = engine.create_object("Deer");
    deer.transform().set_position({0.0f, 0.0f, 300.0f});
    // Large enough to take many repeated strikes, since running out of hit points would start the
    // kill handling in the middle of the timing.
    deer.add<DamageManager>().hp = 1000000000;
    Object& body = box("Body", {0.0f, 1.1f, 300.0f}, {1.75f, 0.74f, 0.64f}, &deer, "Body");
    body.add<HitReceiver>();
    box("Heart", {0.0f, 1.0f, 300.0f}, {0.26f, 0.26f, 0.26f}, &body, "Heart").add<Hit_Heart>();

    Object& b = engine.create_object("Bullet");
    b.set_shown(false);
    b.set_layer(2);
    b.set_tag("Bullet");
    b.add<PhysicsBody>().set_use_gravity(false);
    auto& s = b.add<CollisionSphere>();
    s.set_radius(0.02f);
    s.set_trigger(true);
    // Disabled on the template; each flight enables the component on its own copy once the step
    // count has been read.
    b.add<KitBullet>().set_enabled(false);
    b.add<bulletRayHit>();
    engine.create_object("Ahead40", &b).add<bulletRayHit1>();
    engine.create_object("Ahead10", &b).add<bulletRayHit2>();
    bullet = &b;

    Object& eye = engine.create_object("Eye");
    eye.transform().set_position({0.0f, 1.6f, 0.0f});
    reader = &eye.add<camRAy>();
    Object& canvas = engine.create_object("Canvas");
    reader->simpleAim = Ref<WidgetImage>(&engine.create_object("Aim", &canvas).add<WidgetImage>());
    reader->showDistance = Ref<TextLabel>(&engine.create_object("Distance", &canvas).add<TextLabel>());
    reader->BodyDetectiontext = Ref<TextLabel>(&engine.create_object("Zone", &canvas).add<TextLabel>());
    engine.run_frame(kFrame);
  }

  Object& box(const std::string& name, glm::vec3 at, glm::vec3 size, Object* parent, const std::string& tag = "Untagged") {
    Object& o = engine.create_object(name, parent);
    o.transform().set_position(at);
    o.add<CollisionBox>().set_size(size);
    o.set_tag(tag);
    return o;
  }
};

// The benchmark functions receive only their state, so main publishes the scene here before
// running them.
Range* g_range = nullptr;

// One iteration is a whole flight, from copying the template to the first hit. The frame loop ends
// only on a hit, so the path must stay clear up to something the bullet can strike.
void BM_BulletFlight300m(benchmark::State& state) {
  Engine& e = g_range->engine;
  const glm::vec3 from(0.0f, 1.6f, 0.0f), heart(0.0f, 1.0f, 300.0f);
  uint64_t steps = 0;
  int flights = 0;
  for (auto _ : state) {
    // This flag is static and outlives a bullet, so it is cleared before the next one is made.
    statics::bulletRayHit::Bullet_hitted = false;
    Object& b = e.copy(*g_range->bullet, from, look_rotation(heart - from));
    b.set_shown(true);
    auto* kb = b.get<KitBullet>();
    const uint64_t before = g_range->physics->step_count();
    kb->set_enabled(true);
    while (kb->hits() == 0) e.run_frame(kFrame);
    steps += g_range->physics->step_count() - before;
    ++flights;
    // Removing the spent bullet, and the frame that follows, stay out of the measured time; the
    // step count has already been taken.
    state.PauseTiming();
    e.destroy(b);
    e.run_frame(kFrame);
    state.ResumeTiming();
  }
  state.counters["steps_per_flight"] = double(steps) / double(std::max(flights, 1));
  // Rate and invert together give time divided by steps: 1000 steps in 0.5 s are reported as
  // 0.0005 s per step.
  state.counters["per_step"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Calls the reader's frame method directly instead of running an engine frame, so the rest of the
// engine is not measured.
void BM_AimReader(benchmark::State& state) {
  // The order must match the labels at the end and the arguments registered below, since the
  // argument is a bare index into this array.
  static const glm::vec3 targets[] = {{0.0f, 1.0f, 300.0f}, {0.0f, 200.0f, 10.0f}, {0.0f, 0.0f, 150.0f}};
  const glm::vec3 target = targets[state.range(0)];
  Transform& eye = g_range->reader->transform();
  eye.look_at(target);
  for (auto _ : state) g_range->reader->on_frame();
  state.SetLabel(state.range(0) == 0 ? "on the animal" : state.range(0) == 1 ? "open sky" : "ground");
}

BENCHMARK(BM_BulletFlight300m)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AimReader)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace hs::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  hs::bench::Range range;
  hs::bench::g_range = &range;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  hs::bench::g_range = nullptr;
  return 0;
}
