// The shipped animals: the kit walking them on a sloping field of
// colliders with their skeletons, clips and colliders as the model
// generator makes them; what each template carries for the hunt; and
// their hit zones kept out of the navigation mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/game_boot.h"
#include "hunt/animals/ai_switches.h"
#include "hunt/animals/damage_character.h"
#include "hunt/animals/damage_giver.h"
#include "hunt/animals/damage_manager.h"
#include "hunt/animals/prison_dog.h"
#include "hunt/weapon/organ_hits.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collision_capsule.h"
#include "kits/animal_ai/animal_ai.h"
#include "platform/animation/clip_player.h"
#include "platform/core/engine.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/collision_box.h"
#include "platform/physics/physics_world.h"
#include "platform/render/frame_draw_data.h"
#include "platform/render/renderer.h"

namespace hs {
namespace {

// Loads the shipped animal templates into an engine with physics, navigation and rendering and
// checks them both as data and in motion. The animalAiShipped fixture supplies the engine and an
// empty scene. Tests in which animals move add a ground, build the navigation mesh and then copy
// the animals onto it, in that order. One parameterised test walks four species on a slope; the
// others inspect the hunt components of each template, count mesh triangles, and set a bear and a
// guard dog on a standing hunter. Time moves only through run_frame().
constexpr double kFrame = 1.0 / 60.0;
// Metres of height gained per metre along +X, so the ground at x = 10 lies at y = 1.5.
constexpr float kRise = 0.15f;

// Takes a parameter for the walking test alone. The plain tests reuse it through an alias or a
// derived fixture and must not call GetParam(), which has no value there.
struct animalAiShipped : ::testing::TestWithParam<const char*> {
  animalAiShipped() : engine(EngineConfig{std::string(HS_SOURCE_DIR) + "/content", 1}) {
    // Templates name their components by type, so the game's classes have to be registered before
    // a template is loaded.
    register_game_classes(engine.classes());
    engine.events().set_echo(false);
    engine.add_service(std::make_unique<FrameDrawData>());
    engine.add_service(std::make_unique<Renderer>(engine));
    engine.add_service(std::make_unique<PhysicsWorld>(engine));
    engine.open_empty_scene("Field");
  }
  Engine engine;
  // Has to be declared after engine, which its initialiser uses. Members are initialised before
  // the constructor body runs, so Navigation is added ahead of the services listed there.
  Navigation& nav = engine.add_service(std::make_unique<Navigation>(engine));
};

TEST_P(animalAiShipped, WalksWithMatchedStepsAndKeepsToTheSlope) {
  const glm::quat slope = glm::angleAxis(std::atan(kRise), glm::vec3(0, 0, 1));
  Object& ground = engine.create_object("Ground");
  ground.transform().set_rotation(slope);
  // Moves the box half its thickness down along its own tilted up axis, so that its top face
  // passes through the origin and the ground height is exactly kRise * x.
  ground.transform().set_position(slope * glm::vec3(0, -0.5f, 0));
  ground.add<CollisionBox>().set_size({60, 1, 60});
  ASSERT_TRUE(nav.rebuild());

  const std::string file = std::string("templates/animals/") + GetParam() + ".json";
  Object* proto = engine.load_template(file);
  ASSERT_NE(proto, nullptr) << engine.last_template_error();
  Object& animal = engine.copy(*proto, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  // The template carries its agent and its animal-AI settings.
  ASSERT_NE(animal.get<NavAgent>(), nullptr);
  ASSERT_NE(animal.get<AnimalAI>(), nullptr);
  AnimalAI& ai = *animal.get<AnimalAI>();
  // Without rests the animal keeps walking and yields enough frames to check; a radius of 20 m
  // keeps it on a field that reaches 30 m from the middle.
  ai.rest_min = ai.rest_max = 0.0f;
  ai.wander_radius = 20.0f;
  Object* body = animal.find_path(ai.body);
  ASSERT_NE(body, nullptr);
  const ClipPlayer* clips = animal.get<ClipPlayer>();
  ASSERT_NE(clips, nullptr);
  for (const char* clip : {"Idle", "Walk", "Run", "Graze", "Alert", "Death"}) EXPECT_TRUE(clips->has_clip(clip)) << clip;

  int walking = 0;
  for (int i = 0; i * kFrame < 8.0; ++i) {
    engine.run_frame(kFrame);
    // The first second is left out, so the animal can get going before its body height is compared
    // with the ground.
    if (i * kFrame < 1.0) continue;
    const glm::vec3 b = body->transform().position();
    ASSERT_NEAR(b.y, kRise * b.x, 0.04f) << "body off the ground at frame " << i;
    const glm::vec3 v = animal.get<NavAgent>()->velocity();
    // Steps are judged only at a steady walk: frames whose ground speed is more than 5% off
    // walk_speed, as when starting or slowing, are passed over.
    if (std::abs(glm::length(glm::vec2(v.x, v.z)) - ai.walk_speed) > 0.05f * ai.walk_speed) continue;
    ++walking;
    // At the default walking pace the step suits the model: matched, not held at a limit.
    EXPECT_EQ(ai.playing_clip(), "Walk");
    const float s = clips->clip_speed("Walk");
    EXPECT_GT(s, 0.3f);
    EXPECT_LT(s, 3.9f);
  }
  // Ensures that the checks inside the loop really ran: more than 120 of the 420 or so frames
  // after the first second, which is 2 s of steady walking.
  EXPECT_GT(walking, 120);
  // Takes the whole starting health in one blow, so the next frame must already play the death
  // clip.
  ai.lower_health(ai.starting_health);
  engine.run_frame(kFrame);
  EXPECT_TRUE(clips->is_playing("Death"));
}

INSTANTIATE_TEST_SUITE_P(Animals, animalAiShipped, ::testing::Values("deer", "fox", "elephant", "wolf"));

}  // namespace
}  // namespace hs

namespace hs {
namespace {

using shippedAnimals = animalAiShipped;

// Template names without folder or extension. A name added here is held to the rules for shy
// animals unless dangerous() lists it too; guard_dog has a branch of its own.
const char* const kAnimals[] = {"stag", "bear", "deer", "elephant", "boar", "hippo", "lion",
                                "rhinoceros", "zebra", "wolf", "pig", "fox", "guard_dog"};
// Picks the rules a template must meet: true calls for a ChangeAi with an aggressive twin, false
// for an aggression of 0 and no ChangeAi.
bool dangerous(const std::string& f) {
  for (const char* d : {"bear", "lion", "wolf", "boar", "rhinoceros", "elephant", "hippo"})
    if (f == d) return true;
  return false;
}

// Appends the object itself and then its descendants, parents before children, without clearing
// the list first.
void collect(Object& o, std::vector<Object*>& out) {
  out.push_back(&o);
  for (auto& c : o.children()) collect(*c, out);
}

// The hunt's pieces on one living template: agent, damage receiver with a
// dead body for every suffix, a receiver of the right kind on every zone.
void expect_hunt_pieces(Object& t, const std::string& file) {
  // A failed ASSERT in this helper returns from the helper only, and the calling test carries on
  // with its next check.
  EXPECT_NE(t.get<NavAgent>(), nullptr);
  const DamageManager* dm = t.get<DamageManager>();
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(dm->hp, 100);
  ASSERT_EQ(dm->deadbody.size(), 3u);
  for (const Ref<Object>& body : dm->deadbody) {
    ASSERT_TRUE(body);
    // The dead body is named after the living animal, as "Elephant" gives "ElephantDead".
    EXPECT_EQ(body.get()->name(), t.name() + "Dead");
  }
  std::vector<Object*> all;
  collect(t, all);
  int zones = 0;
  for (Object* o : all) {
    const std::string& tag = o->tag();
    if (tag != "Head" && tag != "Brain" && tag != "Heart" && tag != "Lungs" && tag != "Body") continue;
    ++zones;
    SCOPED_TRACE(o->path());
    const HitReceiver* r = o->get<HitReceiver>();
    ASSERT_NE(r, nullptr);
    // Brain, heart and lungs each need a receiver class of their own, while head and body zones
    // use the plain HitReceiver.
    const char* organ = tag == "Brain" ? "Hit_Brain" : tag == "Heart" ? "Hit_Heart" : tag == "Lungs" ? "Hit_Lungs" : "HitReceiver";
    EXPECT_EQ(r->class_name(), organ);
    // The cast gives null for the plain receivers, so the damage bounds apply to organs only.
    // Against the 100 hp checked above, 100 kills at once and 50 takes two hits.
    if (const auto* o_hit = dynamic_cast<const OrganHit*>(r)) {
      EXPECT_GE(OrganHit::damage_of(o_hit->DamageMult, 10), tag == "Lungs" ? 50 : 100)
          << "with the lightest rifle: a brain or heart shot kills, two lung shots do";
    }
  }
  // Without this count a template with no tagged zones would pass the loop unchecked.
  EXPECT_GE(zones, 6) << file;
}

TEST_F(shippedAnimals, EachCarriesWhatTheHuntRunsOnIt) {
  for (const char* f : kAnimals) {
    const std::string file = f;
    SCOPED_TRACE(file);
    Object* t = engine.load_template("templates/animals/" + file + ".json");
    ASSERT_NE(t, nullptr) << engine.last_template_error();
    expect_hunt_pieces(*t, file);
    // The dog is driven by its own controller, so the AnimalAI and twin checks further down are
    // skipped for it.
    if (file == "guard_dog") {
      const PrisonDogcontroller* dog = t->get<PrisonDogcontroller>();
      ASSERT_NE(dog, nullptr);
      ASSERT_TRUE(dog->enemycol);
      const Object& jaw = dog->enemycol.get()->object();
      EXPECT_EQ(jaw.name(), "Jaw");
      EXPECT_NE(jaw.get<damageGiver>(), nullptr);
      EXPECT_TRUE(dog->enemycol.get()->is_trigger());
      EXPECT_FALSE(dog->enemycol.get()->enabled()) << "the jaw bites only during a bite";
      continue;
    }
    const AnimalAI* ai = t->get<AnimalAI>();
    ASSERT_NE(ai, nullptr);
    const ChangeAi* change = t->get<ChangeAi>();
    if (!dangerous(file)) {
      EXPECT_EQ(ai->aggression, 0) << "shy: flees on sight";
      EXPECT_EQ(change, nullptr);
      continue;
    }
    EXPECT_LT(ai->aggression, AnimalAI::kAttacksPlayer) << "calm until the hunter comes near";
    ASSERT_NE(change, nullptr);
    ASSERT_TRUE(change->AggrasiveModel);
    Object& twin = *change->AggrasiveModel.get();
    expect_hunt_pieces(twin, file);
    ASSERT_NE(twin.get<AnimalAI>(), nullptr);
    EXPECT_EQ(twin.get<AnimalAI>()->aggression, AnimalAI::kAttacksPlayer);
    // The twin carries no switch of its own, so a swapped animal cannot be swapped again.
    EXPECT_EQ(twin.get<ChangeAi>(), nullptr);
  }
}

TEST_F(shippedAnimals, TheirHitZonesCutNoHoleInTheNavigationMesh) {
  Object& ground = engine.create_object("Ground");
  ground.transform().set_position({0, -0.5f, 0});
  ground.add<CollisionBox>().set_size({40, 1, 40});
  ASSERT_TRUE(nav.rebuild());
  // The count for the ground alone, against which the second build is compared.
  const size_t bare = nav.last_build().triangles;
  for (const char* f : {"elephant", "deer", "guard_dog"}) {
    Object* proto = engine.load_template(std::string("templates/animals/") + f + ".json");
    ASSERT_NE(proto, nullptr) << engine.last_template_error();
    // All three stand at the origin, about 14 m from the rock, so their zones and its box do not
    // overlap.
    engine.copy(*proto, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  }
  Object& rock = engine.create_object("Rock");
  rock.transform().set_position({10, 0.5f, 10});
  rock.add<CollisionBox>().set_size({2, 1, 2});
  ASSERT_TRUE(nav.rebuild());
  // A box has six faces of two triangles each, 12 in all; a single hit zone taken into the build
  // would push the count higher.
  EXPECT_EQ(nav.last_build().triangles, bare + 12) << "the rock's box counts, the animals' zones do not";
}

}  // namespace
}  // namespace hs

namespace hs {
namespace {

// A flat field on the navigation mesh with the hunter (tagged "Player",
// 100 health) at its middle.
struct shippedAnimalsAttack : animalAiShipped {
  // Call this before copying an animal in, since it also builds the mesh that the animal's agent
  // walks on.
  Object& field_with_hunter() {
    Object& ground = engine.create_object("Ground");
    ground.transform().set_position({0, -0.5f, 0});
    ground.add<CollisionBox>().set_size({80, 1, 80});
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns a reference.
    EXPECT_TRUE(nav.rebuild());
    Object& hunter = engine.create_object("Player");
    hunter.set_tag("Player");
    hunter.add<DamageCharacter>();
    return hunter;
  }
};

TEST_F(shippedAnimalsAttack, ACalmBearTheHunterComesNearTurnsOnItAndHurtsIt) {
  Object& hunter = field_with_hunter();
  auto& health = *hunter.get<DamageCharacter>();
  Object* calm = engine.load_template("templates/animals/bear.json");
  ASSERT_NE(calm, nullptr) << engine.last_template_error();
  engine.copy(*calm, {0, 0, 18}, glm::quat(1, 0, 0, 0));
  engine.run_frame(kFrame);
  const AnimalAI* bear = nullptr;
  // Ends at the first loss of health, so that exactly one strike is measured, or after 20 s if
  // none comes.
  for (int i = 0; i * kFrame < 20.0 && health.currentHealth >= 100.0f; ++i) {
    engine.run_frame(kFrame);
    // Looked up again each frame because the swap destroys the calm bear and would leave an old
    // pointer dangling; the twin goes by the same name.
    if (Object* b = engine.find("Bear")) bear = b->get<AnimalAI>();
  }
  ASSERT_NE(bear, nullptr);
  EXPECT_EQ(bear->aggression, AnimalAI::kAttacksPlayer) << "the aggressive twin took the calm bear's place";
  // One AnimalAI in the scene means that the calm bear is gone and not merely joined by its twin.
  EXPECT_EQ(engine.find_all<AnimalAI>().size(), 1u);
  EXPECT_FLOAT_EQ(health.currentHealth, 100.0f - bear->attack_damage) << "it charged and struck once";
  EXPECT_LT(glm::distance(bear->transform().position(), hunter.transform().position()), bear->attack_range + 0.5f);
}

TEST_F(shippedAnimalsAttack, TheGuardDogChasesTheHunterAndItsBitesHurt) {
  Object& hunter = field_with_hunter();
  auto& health = *hunter.get<DamageCharacter>();
  // Gives the hunter a body for the jaw's trigger to touch; the bear test does without one.
  auto& mover = hunter.add<CharacterMover>();
  mover.set_center({0, 0.9f, 0});
  Object* proto = engine.load_template("templates/animals/guard_dog.json");
  ASSERT_NE(proto, nullptr) << engine.last_template_error();
  Object& dog = engine.copy(*proto, {0, 0, 12}, glm::quat(1, 0, 0, 0));
  double first_bite = -1.0;
  // From 100 health at 10 a bite, the loop ends after the third bite or after 15 s.
  for (int i = 0; i * kFrame < 15.0 && health.currentHealth > 70.0f; ++i) {
    mover.move({0, -0.05f, 0});  // standing, held to the ground as the rig's controller holds it
    engine.run_frame(kFrame);
    // Keeps the time of the first bite only; it stays at -1 if the dog never bites, which the
    // check after the loop catches.
    if (first_bite < 0.0 && dog.get<PrisonDogcontroller>()->bites() > 0) first_bite = i * kFrame;
  }
  ASSERT_GE(first_bite, 0.0) << "the dog never came close enough to bite";
  EXPECT_LT(glm::distance(dog.transform().position(), hunter.transform().position()), 2.5f) << "it ran up";
  EXPECT_LE(health.currentHealth, 70.0f) << "its jaw took 10 health a bite";
}

}  // namespace
}  // namespace hs
