// Kit animals on a real navigation mesh: hearing shots and fleeing with
// the herd, attacking what carries the player tag, gait clips matched to
// the ground speed, the area bound and the ground, health and death.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/physics/collision_box.h"
#include "platform/physics/physics_world.h"
#include "tests/kits/animal_ai/animal_test_world.h"

namespace hs {
namespace {

using animaltest::AnimalWorld;
using animaltest::kFrame;

float flat_distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// Long enough for a frightened animal to have settled again.
double calm_seconds(const AnimalAI& a) { return a.alert_time + a.calm_after + 1.0; }

bool calm(AnimalAI::Mood m) {
  return m == AnimalAI::Mood::kWander || m == AnimalAI::Mood::kGraze || m == AnimalAI::Mood::kRest;
}

// What the game's damage component would be: it takes "ApplyDamage" by name.
class DamageTaker : public Component {
 public:
  static void describe(ClassBuilder<DamageTaker>& c) { c.operation("ApplyDamage", &DamageTaker::apply); }
  void apply(float amount) {
    hits.push_back({engine().clock().game_time(), amount});
  }
  struct Hit {
    double time;
    float amount;
  };
  std::vector<Hit> hits;
};

struct animalAi : ::testing::Test, AnimalWorld {
  animalAi() { register_class<DamageTaker>(engine.classes()); }
};

TEST_F(animalAi, ShotWithinHearingAlertsThenFleesThenCalmsDown) {
  ASSERT_TRUE(nav.build_from(navtest::wall_scene()));  // 20 m square, a wall at x = 0
  AnimalAI& near = spawn({-5, 0, 0});
  AnimalAI& far = spawn({-8, 0, 8}, "FarDeer");
  for (AnimalAI* a : {&near, &far}) {
    a->aggression = 1;  // wary: only shots move it
    a->calm_after = 3.0f;
    a->alert_time = 0.5f;
    a->flee_distance = 12.0f;
  }
  near.hearing_range = 6.0f;
  far.hearing_range = 6.0f;
  run(0.5);
  const glm::vec3 shot(-8, 0, -4);  // 5 m from the near deer, 12 m from the far one
  EXPECT_EQ(AnimalAI::hear_shot(engine, shot), 1);
  run(kFrame);
  EXPECT_EQ(near.mood(), AnimalAI::Mood::kAlert);
  EXPECT_TRUE(calm(far.mood())) << AnimalAI::mood_name(far.mood());
  run(0.3);
  EXPECT_EQ(near.playing_clip(), "Alert");  // head up before running
  ASSERT_TRUE(run_until(1.0, [&] { return near.mood() == AnimalAI::Mood::kFlee; }));
  const float start = flat_distance(near.transform().position(), shot);
  bool ran = false;
  run_until(2.0, [&] {
    ran = ran || near.playing_clip() == "Run";
    EXPECT_FALSE(navtest::inside_wall(near.transform().position(), 0.2f));
    return false;
  });
  EXPECT_TRUE(ran);
  EXPECT_GT(flat_distance(near.transform().position(), shot), start + 4.0f);
  EXPECT_TRUE(calm(far.mood())) << AnimalAI::mood_name(far.mood());
  // No more shots: it settles and goes back to wandering.
  ASSERT_TRUE(run_until(12.0, [&] { return near.mood() == AnimalAI::Mood::kWander; }));
  EXPECT_LT(near.transform().position().x, 10.0f);
}

TEST_F(animalAi, HerdFleesTogetherWhenOneHearsAShot) {
  TriangleSoup ground;
  navtest::add_ground(ground, 30.0f);
  ASSERT_TRUE(nav.build_from(ground));
  AnimalAI& leader = spawn({0, 0, 0}, "Leader");
  std::vector<AnimalAI*> herd{&leader};
  for (glm::vec3 at : {glm::vec3(2, 0, 1), glm::vec3(-2, 0, 1), glm::vec3(0, 0, -2)}) {
    AnimalAI& m = spawn(at, "Mate");
    m.herd_leader = Ref<AnimalAI>(&leader);
    herd.push_back(&m);
  }
  AnimalAI& stranger = spawn({-3, 0, -3}, "Stranger");
  for (AnimalAI* a : herd) a->hearing_range = 0.5f;  // deaf, but for the one below
  stranger.hearing_range = 0.5f;
  herd[3]->hearing_range = 30.0f;
  for (AnimalAI* a : herd) a->aggression = 1;
  stranger.aggression = 1;
  run(0.5);
  const glm::vec3 shot(0, 0, -20);
  std::vector<glm::vec3> before;
  for (AnimalAI* a : herd) before.push_back(a->transform().position());
  EXPECT_EQ(AnimalAI::hear_shot(engine, shot), 1);
  run(3.0);
  for (size_t i = 0; i < herd.size(); ++i) {
    EXPECT_EQ(herd[i]->mood(), AnimalAI::Mood::kFlee) << i;
    const glm::vec3 moved = herd[i]->transform().position() - before[i];
    EXPECT_GT(moved.z, 5.0f) << "herd member " << i << " did not run away from the shot";
    EXPECT_LT(std::abs(moved.x), moved.z) << i;  // the same way as the others
  }
  EXPECT_TRUE(calm(stranger.mood())) << AnimalAI::mood_name(stranger.mood());
}

// An animal 8 m from a target. Only aggression 3 with the target carrying the
// animal's player tag sends "ApplyDamage", once per attack_rate seconds.
TEST_F(animalAi, AttacksThePlayerTagOnlyWhenAggressive) {
  TriangleSoup ground;
  navtest::add_ground(ground, 20.0f);
  ASSERT_TRUE(nav.build_from(ground));
  struct Case {
    int aggression;
    const char* target_tag;
    const char* prey_tag;
    bool hurts;
  };
  for (const Case& k : {Case{3, "Player", "", true}, Case{2, "Player", "Player", false},
                        Case{3, "Ranger", "Ranger", false}}) {
    SCOPED_TRACE(std::to_string(k.aggression) + " " + k.target_tag);
    engine.open_empty_scene("Hunt");  // unloading the last one drops its mesh
    ASSERT_TRUE(nav.build_from(ground));
    Object& target = engine.create_object("Hunter");
    target.set_tag(k.target_tag);
    target.transform().set_position({8, 0, 0});
    DamageTaker& taker = target.add<DamageTaker>();
    AnimalAI& bear = spawn({0, 0, 0}, "Bear");
    bear.aggression = k.aggression;
    bear.prey_tag = k.prey_tag;
    bear.attack_damage = 12.5f;
    bear.attack_rate = 0.5f;
    bear.attack_range = 2.0f;
    bear.run_speed = 5.0f;
    ASSERT_TRUE(run_until(4.0, [&] { return bear.mood() == AnimalAI::Mood::kAttack; }));
    EXPECT_EQ(bear.target(), &target);
    run(0.1);
    EXPECT_EQ(bear.playing_clip(), "Bite") << "the attack shows as a lunge";
    EXPECT_LE(flat_distance(bear.transform().position(), target.transform().position()), 2.0f);
    run(2.6);
    if (!k.hurts) {
      EXPECT_TRUE(taker.hits.empty());
      continue;
    }
    ASSERT_EQ(taker.hits.size(), 6u);  // on arrival, then every 0.5 s
    for (size_t i = 0; i < taker.hits.size(); ++i) {
      EXPECT_FLOAT_EQ(taker.hits[i].amount, 12.5f);
      if (i > 0) {
        EXPECT_NEAR(taker.hits[i].time - taker.hits[i - 1].time, 0.5, kFrame + 1e-6);
      }
    }
  }
}

// A hunter's bite on a kit animal lowers its health and sends it off; the
// message is for the player alone.
TEST_F(animalAi, HunterWoundsItsPreyWithoutTheMessage) {
  TriangleSoup ground;
  navtest::add_ground(ground, 20.0f);
  ASSERT_TRUE(nav.build_from(ground));
  AnimalAI& deer = spawn({8, 0, 0});
  deer.object().set_tag("Deer");
  deer.aggression = 1;
  deer.rest_min = deer.rest_max = 30.0f;  // grazing, unaware
  DamageTaker& taker = deer.object().add<DamageTaker>();
  AnimalAI& wolf = spawn({0, 0, 0}, "Wolf");
  wolf.aggression = AnimalAI::kHuntsPrey;
  wolf.prey_tag = "Deer";
  wolf.attack_damage = 30.0f;
  ASSERT_TRUE(run_until(4.0, [&] { return deer.current_health() < deer.starting_health; }));
  EXPECT_FLOAT_EQ(deer.current_health(), 70.0f);
  EXPECT_EQ(wolf.target(), &deer.object());
  run(0.5);
  EXPECT_EQ(deer.mood(), AnimalAI::Mood::kFlee);
  EXPECT_TRUE(taker.hits.empty());
}

TEST_F(animalAi, ClipSpeedFollowsGroundSpeed) {
  TriangleSoup ground;
  navtest::add_ground(ground, 40.0f);
  ASSERT_TRUE(nav.build_from(ground));
  constexpr float kWalkStride = 0.7f, kRunStride = 2.2f;  // metres per cycle
  float walk_cycle = 0, run_cycle = 0;
  for (auto& c : animaltest::deer_clips()) {
    if (c->name == "Walk") walk_cycle = c->length;
    if (c->name == "Run") run_cycle = c->length;
  }
  ASSERT_GT(walk_cycle, 0.0f);
  ASSERT_GT(run_cycle, 0.0f);
  struct Case {
    float speed;
    const char* clip;
  };
  for (const Case& k : {Case{0.5f, "Walk"}, Case{1.2f, "Walk"}, Case{3.0f, "Run"}, Case{7.0f, "Run"}}) {
    SCOPED_TRACE(k.speed);
    engine.open_empty_scene("Hunt");  // unloading the last one drops its mesh
    ASSERT_TRUE(nav.build_from(ground));
    AnimalAI& deer = spawn({-30, 0, 0});
    deer.walk_stride = kWalkStride;
    deer.run_stride = kRunStride;
    deer.rest_min = deer.rest_max = 0.0f;
    deer.wander_radius = 30.0f;
    deer.walk_speed = k.speed;
    run(0.2);
    const float stride = k.clip[0] == 'W' ? kWalkStride : kRunStride;
    const float cycle = k.clip[0] == 'W' ? walk_cycle : run_cycle;
    int steady = 0;
    glm::vec3 last = deer.transform().position();
    run_until(8.0, [&] {
      const glm::vec3 p = deer.transform().position();
      const float ground_speed = flat_distance(p, last) / static_cast<float>(kFrame);
      last = p;
      if (std::abs(ground_speed - k.speed) > 0.02f * k.speed) return false;  // speeding up or braking
      ++steady;
      EXPECT_EQ(deer.playing_clip(), k.clip);
      const auto* clips = deer.object().get<ClipPlayer>();
      // Cycles per second times the stride is the pace.
      EXPECT_NEAR(clips->clip_speed(k.clip) / cycle * stride, ground_speed, 0.05f * k.speed);
      return steady > 60;
    });
    EXPECT_GT(steady, 60);
  }
  // Without strides the pace comes from the hip height.
  engine.open_empty_scene("Hunt");
  ASSERT_TRUE(nav.build_from(ground));
  AnimalAI& small = spawn({0, 0, 0});
  AnimalAI& tall = spawn({5, 0, 0});
  tall.object().find_path("Root/Spine")->transform().set_local_position({0, 2 * animaltest::kHip, 0});
  run(kFrame);
  EXPECT_NEAR(tall.walk_clip_ground_speed(), 2 * small.walk_clip_ground_speed(), 1e-4f);
  EXPECT_NEAR(tall.run_clip_ground_speed(), 2 * small.run_clip_ground_speed(), 1e-4f);
  EXPECT_GT(small.run_clip_ground_speed(), small.walk_clip_ground_speed());
}

// The ground as the game has it: fixed colliders, the mesh built from them.
TEST_F(animalAi, StaysInsideItsAreaAndOnSlopingGround) {
  constexpr float kRise = 0.2f;  // about 11 degrees
  engine.add_service(std::make_unique<PhysicsWorld>(engine));
  const glm::quat slope = glm::angleAxis(std::atan(kRise), glm::vec3(0, 0, 1));
  Object& ramp = engine.create_object("Ramp");
  ramp.transform().set_rotation(slope);
  ramp.transform().set_position(slope * glm::vec3(0, -0.5f, 0));  // top face through the origin
  ramp.add<CollisionBox>().set_size({40, 1, 40});
  Object& rock = engine.create_object("Rock");
  rock.transform().set_position({3, 3 * kRise, 0});
  rock.add<CollisionBox>().set_size({2, 4, 2});
  ASSERT_TRUE(nav.rebuild());
  AnimalAI& deer = spawn({0, 0, 0});
  deer.area_min = {-6, 0, -6};
  deer.area_max = {6, 0, 6};
  deer.wander_radius = 8.0f;
  deer.rest_min = 1.5f;
  deer.rest_max = 2.5f;
  deer.flee_distance = 20.0f;
  deer.calm_after = 2.0f;
  Object& body = *deer.object().find_path("Root");
  double next_shot = 5.0;
  bool rested_level = false;
  double resting_since = -1.0;
  for (int i = 0; i * kFrame < 60.0; ++i) {
    engine.run_frame(kFrame);
    const double now = engine.clock().game_time();
    if (now >= next_shot) {  // shots from beyond each side drive it at the bound
      const float side = (static_cast<int>(next_shot) % 2) ? 10.0f : -10.0f;
      AnimalAI::hear_shot(engine, {side, kRise * side, side * 0.5f});
      next_shot += 11.0;
    }
    const glm::vec3 p = deer.transform().position();
    ASSERT_TRUE(p.x > -6.5f && p.x < 6.5f && p.z > -6.5f && p.z < 6.5f) << p.x << ", " << p.z << " at " << now;
    ASSERT_FALSE(p.x > 2.0f && p.x < 4.0f && p.z > -1.0f && p.z < 1.0f) << "inside the rock";
    if (now < 1.0) continue;
    const glm::vec3 b = body.transform().position();
    EXPECT_NEAR(b.y, kRise * b.x, 0.03f) << "body off the ground at " << now;
    const bool resting = deer.mood() == AnimalAI::Mood::kGraze || deer.mood() == AnimalAI::Mood::kRest;
    resting_since = resting ? (resting_since < 0 ? now : resting_since) : -1.0;
    if (resting && now - resting_since > 1.0) {
      const glm::vec3 up = body.transform().rotation() * glm::vec3(0, 1, 0);
      const glm::vec3 normal = glm::normalize(glm::vec3(-kRise, 1, 0));
      EXPECT_GT(glm::dot(up, normal), std::cos(glm::radians(3.0f))) << "not lying along the slope at " << now;
      rested_level = true;
    }
  }
  EXPECT_TRUE(rested_level);
}

TEST_F(animalAi, HealthLowersToDeathAndTheBodyStops) {
  TriangleSoup ground;
  navtest::add_ground(ground, 20.0f);
  ASSERT_TRUE(nav.build_from(ground));
  AnimalAI& deer = spawn({0, 0, 0});
  deer.starting_health = 80.0f;
  run(0.5);
  EXPECT_FLOAT_EQ(deer.current_health(), 80.0f);
  deer.object().send_message("lower_health", Value(30.0f));
  EXPECT_FLOAT_EQ(deer.current_health(), 50.0f);
  run(0.5);
  EXPECT_EQ(deer.mood(), AnimalAI::Mood::kFlee);  // a wound sends it off without a look round
  // A copy of a wounded animal starts with full health and calm.
  Object& twin = engine.copy(deer.object(), {5, 0, 5}, glm::quat(1, 0, 0, 0));
  run(kFrame);
  EXPECT_FLOAT_EQ(twin.get<AnimalAI>()->current_health(), 80.0f);
  EXPECT_TRUE(calm(twin.get<AnimalAI>()->mood()));

  deer.lower_health(60.0f);
  EXPECT_TRUE(deer.dead());
  EXPECT_LE(deer.current_health(), 0.0f);
  const glm::vec3 fell = deer.transform().position();
  run(2.0);
  EXPECT_EQ(deer.playing_clip(), "Death");
  EXPECT_TRUE(deer.object().get<ClipPlayer>()->is_playing("Death"));
  EXPECT_LT(glm::distance(deer.transform().position(), fell), 1e-4f);
  EXPECT_EQ(AnimalAI::hear_shot(engine, fell), 1);  // the twin hears it, the body does not
  run(calm_seconds(*twin.get<AnimalAI>()));
  ASSERT_TRUE(calm(twin.get<AnimalAI>()->mood()));
  // The same by message, as content can send it, naming the shooter.
  Object& rifle = engine.create_object("Rifle");
  rifle.transform().set_position(fell);
  EXPECT_TRUE(twin.send_message("hear_shot", Value(&rifle)));
  EXPECT_EQ(twin.get<AnimalAI>()->mood(), AnimalAI::Mood::kAlert);
  deer.lower_health(10.0f);
  EXPECT_TRUE(deer.dead());
}

}  // namespace
}  // namespace hs
