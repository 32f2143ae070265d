// Health and what hurts: damageGiver's touches on the player, the lion's
// hit reaction, an animal's single death, and the kit animal's health bar.
#include <gtest/gtest.h>

#include "hunt/animals/damage_character.h"
#include "hunt/animals/damage_giver.h"
#include "hunt/animals/death_effects.h"
#include "hunt/screen/gameplay_ui_handler.h"
#include "kits/animal_ai/animal_ai.h"
#include "platform/animation/clip_player.h"
#include "platform/animation/clip_state_machine.h"
#include "platform/animation/motion_clip.h"
#include "platform/animation/state_graph.h"
#include "platform/physics/collision_box.h"
#include "platform/ui/widget_image.h"
#include "tests/hunt/animals/animal_fixture.h"

namespace hs::test {
namespace {

// Calls the damage components directly instead of letting colliders meet, so each blow lands at a
// known moment and the results can be read at once. Fields such as TotalHealth are set before the
// first frame, because the start step fills the current health from them. After that, advance_game
// moves game time past the delays under test: the blood overlay's 1 s and the body's 5 s. The
// health bar built by health_on is read through one shared pointer, which follows the latest bar
// made.
class HealthTest : public AnimalsTest {
 protected:
  // A health component with its bar: the fill image under its frame.
  DamageCharacter& health_on(Object& o) {
    // The frame starts hidden so that a later bar_frame_shown() proves the damage brought it up.
    // It is created with no parent, so it is not part of the hurt object.
    Object& frame = engine.create_object(o.name() + "BarFrame");
    frame.set_shown(false);
    // Each call repoints `bar`. A test that gives health to several objects, like the lion test's
    // loop, therefore reads the bar of the last one only.
    bar = &engine.create_object("Fill", &frame).add<WidgetImage>();
    auto& dc = o.add<DamageCharacter>();
    dc.HealthBar = Ref<WidgetImage>(bar);
    return dc;
  }
  // What gets shown and hidden is the frame, the fill image's parent, so the check asks the parent
  // and not the image.
  bool bar_frame_shown() const { return bar->object().parent()->shown_self(); }
  WidgetImage* bar = nullptr;
};

TEST_F(HealthTest, TenTouchesOfTheAttackVolumeKillTheHundredHealthPlayerAndFailTheLevelOnce) {
  GamePlay_UI_Handler_B& screen = hunt_screen(2);
  Object& failed = *screen.failedPanel.get();
  Object& blood = *screen.BloodImage.get();
  Object& p = player();
  // The touched collider sits on a child while the health is on its parent, so the touch has to
  // find its way from the tagged capsule to the player's DamageCharacter.
  Object& body = engine.create_object("Capsule", &p);
  auto& collider = body.add<CollisionBox>();
  body.set_tag("Player");
  DamageCharacter& health = health_on(p);
  Object& bear = engine.create_object("Bear");
  Object& paw = engine.create_object("Paw", &bear);
  auto& giver = paw.add<damageGiver>();
  Object& stick = engine.create_object("Stick");
  // A collider without the player's tag. Touching it first shows that neither health nor overlay
  // reacts, before any real damage could mask a mistake.
  stick.set_tag("Untagged");
  auto& other = stick.add<CollisionBox>();
  frames(1);

  giver.on_trigger_enter(other);
  EXPECT_FLOAT_EQ(health.currentHealth, 100.0f) << "only the player's colliders count";
  EXPECT_FALSE(blood.shown());
  for (int touch = 1; touch <= 10; ++touch) {
    giver.on_trigger_enter(collider);
    EXPECT_FLOAT_EQ(health.currentHealth, 100.0f - 10.0f * float(touch));
    EXPECT_TRUE(blood.shown());
    EXPECT_EQ(health.PlayerDied, touch == 10);
    EXPECT_EQ(screen.level_failed(), touch == 10);
    // After a touch the test waits 0.9 + 0.2 = 1.1 s, so the overlay is gone before the next touch
    // shows it again. The tenth touch is left out: death has set the time scale to 0, so game time
    // no longer moves.
    if (touch < 10) {
      advance_game(0.9);
      EXPECT_TRUE(blood.shown()) << "the overlay shows for 1 s";
      advance_game(0.2);
      EXPECT_FALSE(blood.shown());
    }
  }
  EXPECT_FLOAT_EQ(bar->fill_amount(), 0.0f);
  EXPECT_TRUE(bar_frame_shown()) << "the hunter's bar stays up, empty, at death";
  EXPECT_EQ(engine.clock().time_scale(), 0.0) << "the player's death stops the game";
  EXPECT_TRUE(failed.shown_self());

  // Dead, more damage still lowers the bar but fails nothing again.
  failed.set_shown(false);
  bar->object().parent()->set_shown(true);
  // Health is not held at zero: 0 - 10 gives -10. The bar's fill does stop there and reads 0, not
  // -0.1.
  health.ApplyDamage(10.0f);
  EXPECT_FLOAT_EQ(health.currentHealth, -10.0f);
  EXPECT_FLOAT_EQ(bar->fill_amount(), 0.0f);
  EXPECT_FALSE(failed.shown_self()) << "the level fails once";
  // A direct Fail() is not held back by the earlier death, unlike the extra blow above, so the
  // hidden panel comes up again.
  health.Fail();
  EXPECT_TRUE(failed.shown_self()) << "Fail fails the level at once";
}

// Any blow to the player shows, not only an attack volume's touch: a kit
// animal's bite lands through ApplyDamage and veils the view for 1 s with
// the health bar up; a blow to an animal leaves the player's view clear.
TEST_F(HealthTest, EveryBlowToThePlayerShowsTheBloodOverlayAndTheBar) {
  GamePlay_UI_Handler_B& screen = hunt_screen(2);
  Object& blood = *screen.BloodImage.get();
  Object& p = player();
  DamageCharacter& health = health_on(p);
  Object& deer = engine.create_object("Deer");
  deer.set_tag("Enemy");
  // The deer gets no HealthBar, so ApplyDamage also has to work with that reference left empty.
  auto& deer_health = deer.add<DamageCharacter>();
  frames(1);

  deer_health.ApplyDamage(30.0f);
  EXPECT_FALSE(blood.shown()) << "an animal's wound is not the player's";
  health.ApplyDamage(25.0f);
  EXPECT_TRUE(blood.shown());
  EXPECT_TRUE(bar_frame_shown());
  EXPECT_FLOAT_EQ(bar->fill_amount(), 0.75f);
  // The blows land at 0 s and 0.6 s. At 1.2 s the first blow's hide (due at 1.0 s) has passed and
  // the veil must still be up; it is up at 1.5 s too, and gone by 1.7 s, after the second hide at
  // 1.6 s.
  advance_game(0.6);
  health.ApplyDamage(25.0f);
  advance_game(0.6);
  EXPECT_TRUE(blood.shown()) << "the first blow's hide leaves the second's veil up";
  advance_game(0.3);
  EXPECT_TRUE(blood.shown());
  advance_game(0.2);
  EXPECT_FALSE(blood.shown());
  EXPECT_TRUE(bar_frame_shown()) << "the bar stays up while the player lives";
  EXPECT_FLOAT_EQ(bar->fill_amount(), 0.5f);
}

TEST_F(HealthTest, ALionPlaysItsHitReactionOnlyThroughDamage) {
  auto graph = std::make_shared<StateGraph>();
  graph->parameters.push_back({"Hit", ParameterType::kTrigger, 0.0});
  // A lone state with no transitions: nothing in the graph can use up the "Hit" trigger before the
  // test reads it.
  graph->states.push_back({"Idle", "", 1.0f, -1});
  for (const char* name : {"Lion", "Lioness (1)", "Bear"}) {
    SCOPED_TRACE(name);
    Object& animal = engine.create_object(name);
    animal.set_tag("Enemy");
    auto& animator = animal.add<ClipStateMachine>();
    animator.set_graph(graph);
    DamageCharacter& health = health_on(animal);
    frames(1);
    health.ApplyDamage(5.0f);
    EXPECT_FALSE(animator.is_trigger_set("Hit"));
    EXPECT_TRUE(bar_frame_shown()) << "damage shows the bar";
    health.Damage(5.0f);
    // The expectation follows the name: "Lion" and "Lioness (1)" both contain "Lion", "Bear" does
    // not. ApplyDamage must leave the trigger alone even for the lions, and both calls take
    // health: 100 - 5 - 5 = 90.
    EXPECT_EQ(animator.is_trigger_set("Hit"), std::string(name).find("Lion") != std::string::npos);
    EXPECT_FLOAT_EQ(health.currentHealth, 90.0f);
    EXPECT_FLOAT_EQ(bar->fill_amount(), 0.9f);
  }
}

TEST_F(HealthTest, AnAnimalDiesOnceIntoItsDeathObject) {
  Object& corpse = template_of("templates/corpse.json", R"({"name": "Corpse"})");
  Object& wolf = engine.create_object("Wolf");
  wolf.set_tag("Enemy");
  wolf.transform().set_position({3.0f, 0.0f, 7.0f});
  DamageCharacter& health = health_on(wolf);
  // Has to be set before the first frame, which copies it into currentHealth. One blow of 40 is
  // then more than the 30 available.
  health.TotalHealth = 30.0f;
  health.DeathObject = corpse.ref();
  frames(1);
  EXPECT_FLOAT_EQ(health.currentHealth, 30.0f) << "full health at start";
  // Blows outside a frame: the first kills and the body goes at once, so a
  // second can only reach a body still standing.
  const Ref<DamageCharacter> watched(&health);
  health.ApplyDamage(40.0f);
  // Goes through the Ref and not through `health`, since that reference is no longer valid once
  // the wolf has been destroyed.
  if (DamageCharacter* still = watched.get()) still->ApplyDamage(40.0f);
  frames(1);
  EXPECT_EQ(watched.get(), nullptr);
  EXPECT_EQ(engine.find("Wolf"), nullptr);
  // Counts the scene's roots, because find() returns a single object and would not reveal a second
  // corpse.
  int corpses = 0;
  for (auto& root : engine.active_scene().roots()) corpses += root->name() == "Corpse";
  EXPECT_EQ(corpses, 1) << "a second blow after death makes no second body";
  EXPECT_LT(glm::length(engine.find("Corpse")->transform().position() - glm::vec3(3.0f, 0.0f, 7.0f)), 1e-5f);
  EXPECT_EQ(engine.clock().time_scale(), 1.0) << "only the player's death stops the game";
}

TEST_F(HealthTest, AKitAnimalsHealthBarHidesOnceEmpty) {
  Object& boar = engine.create_object("Boar");
  auto& ai = boar.add<AnimalAI>();
  // The bar takes its total from the animal, so this comes before the first frame. After a loss of
  // 20 the fill is 60 / 80 = 0.75.
  ai.starting_health = 80.0f;
  Object& frame = engine.create_object("Frame", &boar);
  auto& fill = engine.create_object("Fill", &frame).add<WidgetImage>();
  auto& bar_of = boar.add<Change_Health_Bar>();
  bar_of.Healthbar = Ref<WidgetImage>(&fill);
  frames(1);
  EXPECT_FLOAT_EQ(bar_of.TotalHealth, 80.0f);
  ai.lower_health(20.0f);
  bar_of.ChangeHealthBar();
  EXPECT_FLOAT_EQ(fill.fill_amount(), 0.75f);
  EXPECT_TRUE(frame.shown_self());
  ai.lower_health(100.0f);
  bar_of.ChangeHealthBar();
  // Compared with the animal's own value and not with a number, so the test does not depend on
  // whether the kit lets health go below zero.
  EXPECT_FLOAT_EQ(bar_of.currentHelth, ai.current_health());
  EXPECT_FALSE(frame.shown_self()) << "an empty bar hides at the next refresh";
}

TEST_F(HealthTest, DeathPiecesPlayTheFallRemoveTheBodyAndLaunchProjectiles) {
  // Clips with a name, a length and a wrap mode but no motion, which is enough for checks on what
  // plays and how fast.
  auto clip = [](const std::string& name) {
    auto c = std::make_shared<MotionClip>();
    c->name = name;
    c->length = 1.0f;
    c->wrap = WrapMode::kClampForever;
    return std::shared_ptr<const MotionClip>(c);
  };
  Object& dino = engine.create_object("Dino");
  auto& dino_clips = dino.add<ClipPlayer>();
  dino_clips.add_clip(clip("Death"));
  dino.add<dinoDie>();
  Object& deer = engine.create_object("DeerBody");
  auto& deer_clips = deer.add<ClipPlayer>();
  deer_clips.add_clip(clip("deer_died"));
  // Differs from the 0.5 expected of the dino's clip, so the check shows that the speed comes from
  // this field.
  deer.add<DestroyObject>().animationSpeed = 0.25f;
  Object& spitter = engine.create_object("Spitter");
  spitter.transform().set_position({1.0f, 2.0f, 3.0f});
  spitter.transform().set_euler({0.0f, 70.0f, 0.0f});
  auto& fire = spitter.add<fireOn>();
  fire.bullet = template_of("templates/spit.json", R"({"name": "Spit"})").ref();
  frames(1);
  EXPECT_TRUE(dino_clips.is_playing("Death"));
  EXPECT_FLOAT_EQ(dino_clips.clip_speed("Death"), 0.5f);
  EXPECT_FLOAT_EQ(deer_clips.clip_speed("deer_died"), 0.25f);
  fire.fire();
  Object* spit = engine.find("Spit");
  ASSERT_NE(spit, nullptr);
  EXPECT_LT(glm::length(spit->transform().position() - glm::vec3(1.0f, 2.0f, 3.0f)), 1e-5f);
  // A rotation's w is the cosine of half its angle: 1 when unrotated, but about 0.82 if the
  // projectile had taken the spitter's 70 degree turn. The absolute value is used because q and -q
  // are the same rotation.
  EXPECT_GT(std::abs(spit->transform().rotation().w), 0.99999f) << "launched unrotated";
  advance_game(4.9);
  EXPECT_NE(engine.find("DeerBody"), nullptr);
  advance_game(0.2);
  EXPECT_EQ(engine.find("DeerBody"), nullptr) << "the body goes 5 s after it starts";
}

}  // namespace
}  // namespace hs::test
