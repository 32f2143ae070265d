// The kit on the shipped animals: their skeletons, clips and colliders as
// the model generator makes them, walking a sloping field of colliders.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "kits/animal_ai/animal_ai.h"
#include "kits/animal_ai/animal_ai_classes.h"
#include "platform/animation/animation_classes.h"
#include "platform/animation/clip_player.h"
#include "platform/core/engine.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/collision_box.h"
#include "platform/physics/physics_classes.h"
#include "platform/physics/physics_world.h"
#include "platform/render/frame_draw_data.h"
#include "platform/render/render_classes.h"
#include "platform/render/renderer.h"
#include "tests/kits/animal_ai/animal_test_world.h"

namespace hs {
namespace {

using animaltest::kFrame;
// Ground slope, a rise of 0.15 per unit of x (about 8.5 degrees). It both tilts the ground box and
// gives the expected body height, so the two cannot drift apart.
constexpr float kRise = 0.15f;

struct animalAiShipped : ::testing::TestWithParam<const char*> {
  animalAiShipped() : engine(EngineConfig{std::string(HS_SOURCE_DIR) + "/content", 1}) {
    register_render_classes(engine.classes());
    register_physics_classes(engine.classes());
    register_animation_classes(engine.classes());
    register_navigation_classes(engine.classes());
    register_animal_ai_classes(engine.classes());
    engine.events().set_echo(false);
    engine.add_service(std::make_unique<FrameDrawData>());
    engine.add_service(std::make_unique<Renderer>(engine));
    engine.add_service(std::make_unique<PhysicsWorld>(engine));
    engine.open_empty_scene("Field");
  }
  Engine engine;
  // Default member initialisers run before the constructor body, so Navigation joins the engine
  // ahead of the services added there. The engine has to stay declared above it, because this
  // initialiser uses it.
  Navigation& nav = engine.add_service(std::make_unique<Navigation>(engine));
};

TEST_P(animalAiShipped, WalksWithMatchedStepsAndKeepsToTheSlope) {
  const glm::quat slope = glm::angleAxis(std::atan(kRise), glm::vec3(0, 0, 1));
  Object& ground = engine.create_object("Ground");
  ground.transform().set_rotation(slope);
  // The box is 1 thick, so its centre goes half a unit down along the tilted normal. That puts the
  // top face through the origin, which is what lets the height check below use y = kRise * x with
  // no offset.
  ground.transform().set_position(slope * glm::vec3(0, -0.5f, 0));
  ground.add<CollisionBox>().set_size({60, 1, 60});
  ASSERT_TRUE(nav.rebuild());

  const std::string file = std::string("templates/animals/") + GetParam() + ".json";
  Object* proto = engine.load_template(file);
  ASSERT_NE(proto, nullptr) << engine.last_template_error();
  Object& animal = engine.copy(*proto, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  animal.add<NavAgent>();
  AnimalAI& ai = animal.add<AnimalAI>();
  // Both ends of the rest range are zero, so pauses do not eat into the eight seconds in which
  // enough walking frames must be gathered.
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
    if (i * kFrame < 1.0) continue;
    const glm::vec3 b = body->transform().position();
    // The first second is left out as settling time; after that the height is checked in every
    // frame, whatever the speed. At x = 4 the body must be at y = 0.6, give or take 0.04.
    ASSERT_NEAR(b.y, kRise * b.x, 0.04f) << "body off the ground at frame " << i;
    const glm::vec3 v = animal.get<NavAgent>()->velocity();
    // Only frames within 5% of the walking pace, measured in the horizontal plane, count for the
    // clip checks. Slower or faster frames say nothing about the matched step.
    if (std::abs(glm::length(glm::vec2(v.x, v.z)) - ai.walk_speed) > 0.05f * ai.walk_speed) continue;
    ++walking;
    // At the default walking pace the step suits the model: matched, not held at a limit.
    EXPECT_EQ(ai.playing_clip(), "Walk");
    const float s = clips->clip_speed("Walk");
    EXPECT_GT(s, 0.3f);
    EXPECT_LT(s, 3.9f);
  }
  // Guards against a pass in which the animal hardly moved and the checks above were skipped: over
  // 120 frames means more than two seconds at full pace.
  EXPECT_GT(walking, 120);
  ai.lower_health(ai.starting_health);
  engine.run_frame(kFrame);
  EXPECT_TRUE(clips->is_playing("Death"));
}

INSTANTIATE_TEST_SUITE_P(Animals, animalAiShipped, ::testing::Values("deer", "fox", "elephant", "guard_dog"));

}  // namespace
}  // namespace hs
