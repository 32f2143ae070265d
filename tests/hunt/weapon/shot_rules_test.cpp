// The hunt's shot rules on the shipped hunt scene, booted as a launch boots
// it and played in this process: the zone a bullet pays is the one it
// struck, it checks its whole path, every bullet pays once, nothing counts
// after the verdict, the finishing shot leaves the muzzle on time and the
// organ levels say what they want.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_boot.h"
#include "app/view_aimer.h"
#include "hunt/animals/ai_switches.h"
#include "hunt/animals/damage_character.h"
#include "hunt/animals/damage_manager.h"
#include "hunt/screen/timer_f.h"
#include "hunt/screen/gameplay_ui_handler.h"
#include "hunt/setup/level_managerss_mq.h"
#include "hunt/setup/levels_contoller_mq.h"
#include "hunt/setup/mission_controller.h"
#include "hunt/weapon/cam_ray.h"
#include "hunt/weapon/gun.h"
#include "hunt/weapon/organ_hits.h"
#include "hunt/weapon/zones.h"
#include "kits/action_camera/kit_bullet.h"
#include "kits/animal_ai/animal_ai.h"
#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/collision_shape.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"
#include "platform/render/view_camera.h"
#include "platform/ui/text_label.h"
#include "platform/ui/widget_image.h"
#include "state/game_state.h"
#include "state/progress.h"
#include "tests/platform/core/content_dir.h"

namespace hs::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class ShotRules : public ::testing::Test {
 protected:
  void SetUp() override {
    boot = boot_game({.seed = 3, .headless = true, .data_dir = data.root(), .content_dir = {}});
    ASSERT_EQ(boot.error, "");
    engine().events().set_echo(false);
  }
  void TearDown() override { reset_game_state(); }

  Engine& engine() { return *boot.game.engine; }
  ProgressStore& store() { return engine().service<Progress>()->store(); }
  int coins() { return store().read_int("Coins"); }
  GamePlay_UI_Handler_B& screen() { return *statics::GamePlay_UI_Handler_B::instance.get(); }
  Gun& gun() { return *statics::Gun::instance.get(); }

  // Frames as the loop driver runs them: the input fed before each.
  void frames(int n) {
    for (int k = 0; k < n; ++k) {
      boot.game.input->begin_frame();
      engine().run_frame(kFrame);
    }
  }
  // Runs frames until `done` holds, for at most `real_seconds`.
  template <class F>
  bool run_until(F done, double real_seconds) {
    for (int k = 0; k < int(real_seconds / kFrame); ++k) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }

  // The level loaded as the menus load it, its briefing closed with OK, and
  // every animal standing still where it spawned.
  void hunt(int level) {
    reset_game_state();
    GlobalScripts::CurrLevelIndex = level;
    statics::Game_Controller_MQ::Forest = true;
    store().write_int("Tutorial", 1);
    ASSERT_EQ(engine().open_scene_now("Game_Play_MQ"), "");
    frames(3);
    screen().OnObjectiveOk();
    frames(30);
    for (AnimalAI* ai : engine().find_all<AnimalAI>()) ai->set_enabled(false);
    for (NavAgent* a : engine().find_all<NavAgent>()) a->stop();
    // Nor does a dangerous one turn into its charging twin when brought near.
    for (ChangeAi* c : engine().find_all<ChangeAi>()) c->set_enabled(false);
    frames(2);
  }

  std::vector<Object*> animals(const std::string& kind) {
    std::vector<Object*> out;
    // The quarry the level spawned (the scene's own animals are its patterns).
    std::vector<Ref<Object>> spawned;
    if (GlobalScripts::CurrLevelIndex < GamePlay_UI_Handler_B::kFirstMission) {
      spawned = statics::LevelsContoller_MQ::instance.get()->Animals;
    } else {
      auto* manager = statics::Level_Managerss_MQ::instance.get();
      spawned = manager->mission(GlobalScripts::CurrLevelIndex - GamePlay_UI_Handler_B::kFirstMission)->spawned();
    }
    for (const Ref<Object>& a : spawned)
      if (a && a->name().rfind(kind, 0) == 0 && a->get<DamageManager>()) out.push_back(a.get());
    return out;
  }
  static Object* part(Object& animal, const std::string& name) {
    std::vector<Object*> stack{&animal};
    while (!stack.empty()) {
      Object* o = stack.back();
      stack.pop_back();
      if (o->name() == name) return o;
      for (auto& c : o->children()) stack.push_back(c.get());
    }
    return nullptr;
  }

  void aim(Object& target) {
    CameraAimer aimer;
    for (int k = 0; k < 3; ++k) {
      ASSERT_EQ(aimer.aim_at(engine(), target), "");
      frames(1);
    }
    ASSERT_EQ(aimer.aim_at(engine(), target), "");
  }
  // Waits until the rifle may fire, then pulls the trigger.
  void fire() {
    ASSERT_TRUE(run_until([&] {
      const Gun& g = gun();
      return g.gunState == 0 && g.AmmoIn > 0 && engine().clock().game_time() > g.timefire + g.FireRate;
    }, 10.0));
    gun().Shoot();
    ASSERT_TRUE(gun().bullet) << "the rifle fires";
  }
  bool bullet_gone() { return !gun().bullet; }

  std::string zone_word() {
    Object* z = engine().find("Canvas/Zone");
    auto* t = z ? z->get<TextLabel>() : nullptr;
    return t ? t->text() : "";
  }
  // The zone picture the hit message shows, by the zone table's message child.
  int banner() {
    Object* hit = engine().find("Canvas/HitText");
    if (!hit || !hit->shown_self()) return -1;
    for (size_t k = 0; k < hit->child_count(); ++k)
      if (hit->child(k)->shown_self()) return int(k);
    return -1;
  }

  ContentDir data;
  BootResult boot;
};

// The word under the crosshair, the banner, the coins, the organ flag and
// the damage all name the zone the bullet struck.
struct ZoneCase {
  int level;
  const char* animal;
  const char* aim_at;
};

void PrintTo(const ZoneCase& c, std::ostream* os) { *os << "level " << c.level << ", " << c.animal << " at " << c.aim_at; }

class ZoneAgreement : public ShotRules, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(ZoneAgreement, TheZoneAnnouncedPaidFlaggedAndDamagedIsTheOneStruck) {
  const ZoneCase& c = GetParam();
  hunt(c.level);
  auto quarry = animals(c.animal);
  ASSERT_FALSE(quarry.empty());
  Object& animal = *quarry.front();
  Object* organ = part(animal, c.aim_at);
  ASSERT_NE(organ, nullptr);
  Ref<DamageManager> dm(animal.get<DamageManager>());
  const int hp = dm->hp;
  // What each organ deals, read before the shot (a dead animal goes).
  std::vector<std::pair<std::string, float>> multipliers;
  for (const char* name : {"Brain Prefeb", "Heart", "LungAnim"})
    if (Object* o = part(animal, name))
      if (auto* receiver = o->get<OrganHit>()) multipliers.push_back({o->tag(), receiver->DamageMult});
  const int killed = statics::DamageManager::KilledAnimal;
  const int before = coins();
  aim(*organ);
  frames(1);
  aim(*organ);
  const std::string word = zone_word();
  const ZoneRow* aimed = nullptr;
  for (const char* tag : {"Head", "Brain", "Heart", "Lungs", "Body"})
    if (zone_row(tag)->aim_text == word) aimed = zone_row(tag);
  ASSERT_NE(aimed, nullptr) << "the aim word: " << word;
  fire();
  const int damage = gun().bullet->get<KitBullet>()->damage();
  ASSERT_TRUE(run_until([&] { return banner() >= 0 || bullet_gone(); }, 60.0));
  const int shown = banner();
  ASSERT_TRUE(run_until([&] { return bullet_gone(); }, 60.0));

  EXPECT_EQ(shown, aimed->message_child) << "the banner names the zone the aim word named";
  const bool dead = !dm || dm->isDead;
  const int kill_pay = statics::DamageManager::KilledAnimal > killed ? DamageManager::kKillCoins : 0;
  EXPECT_EQ(coins() - before - kill_pay, aimed->coins) << "paid " << word;
  EXPECT_EQ(statics::bulletRayHit::brain_s, aimed->tag == "Brain");
  EXPECT_EQ(statics::bulletRayHit::Heart_s, aimed->tag == "Heart");
  EXPECT_EQ(statics::bulletRayHit::lung_s, aimed->tag == "Lungs");
  // The organ's own receiver deals the damage; the head and body none.
  int dealt = 0;
  for (const auto& [tag, multiplier] : multipliers)
    if (tag == aimed->tag) dealt = OrganHit::damage_of(multiplier, damage);
  if (hp - dealt <= 0) {
    EXPECT_TRUE(dead) << word << " kills";
  } else {
    ASSERT_FALSE(dead) << word << " does not kill";
    EXPECT_EQ(dm->hp, hp - dealt) << word;
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ZoneAgreement,
                         ::testing::Values(ZoneCase{5, "Hippo", "Brain Prefeb"}, ZoneCase{28, "Rhinoceros", "Brain Prefeb"},
                                           ZoneCase{3, "Elephant", "Heart"}, ZoneCase{3, "Elephant", "LungAnim"},
                                           ZoneCase{5, "Hippo", "HeadCollider"}));

// A hippo placed so that the rifle's first stretch of flight reaches its
// neck and its lungs lie half a metre past that stretch: the bullet strikes
// the lungs too, and they take one wound.
TEST_F(ShotRules, TheBulletChecksTheWholePathPastItsFirstStretch) {
  hunt(5);  // two kills needed: an ordinary shot, no bullet time
  auto quarry = animals("Hippo");
  ASSERT_FALSE(quarry.empty());
  Ref<Object> hippo = quarry.front()->ref();
  Object* lungs = part(*hippo, "LungAnim");
  ASSERT_NE(lungs, nullptr);
  Ref<Component> lungs_collider(lungs->get<CollisionShape>());
  aim(*lungs);
  fire();
  Object* b = gun().bullet.get();
  ASSERT_NE(b, nullptr);
  Ref<KitBullet> kb(b->get<KitBullet>());
  ASSERT_FALSE(kb->released());
  const glm::vec3 muzzle = b->transform().position();
  const glm::vec3 dir = b->transform().forward();
  const float first = kb->muzzle_velocity() * float(engine().clock().physics_step());
  // Turn the hippo until the line crosses its neck or body inside the
  // stretch and its lungs, before any other organ, 0.5 m past it.
  auto* physics = engine().service<PhysicsWorld>();
  auto* shape = lungs->get<CollisionShape>();
  bool placed_right = false;
  for (int degrees = 0; degrees < 360 && !placed_right; degrees += 10) {
    hippo->transform().set_rotation(look_rotation(-dir) * glm::angleAxis(glm::radians(float(degrees)), glm::vec3(0, 1, 0)));
    const float radius = shape->world_box().size().x * 0.5f;
    const glm::vec3 offset = shape->bounds_center() - hippo->transform().position();
    hippo->transform().set_position(muzzle + dir * (first + 0.5f + radius) - offset);
    physics->update_from_transforms();
    float nearest = 1e9f, lungs_at = -1.0f, organ_at = 1e9f;
    for (const RayHit& h : physics->raycast_all(muzzle, dir, 40.0f)) {
      const Object* root = h.object;
      while (root->parent()) root = root->parent();
      if (root != hippo.get()) continue;
      nearest = std::min(nearest, h.distance);
      if (h.object == lungs) lungs_at = h.distance;
      else if (h.object->get<OrganHit>()) organ_at = std::min(organ_at, h.distance);
    }
    placed_right = nearest < first && lungs_at > first + 0.4f && lungs_at < organ_at;
  }
  ASSERT_TRUE(placed_right) << "a turn of the hippo puts its lungs 0.5 m past the first stretch";
  // Held where it stands: neither its navigation agent nor the strike's push
  // may carry it off the line.
  if (auto* agent = hippo->get<NavAgent>()) agent->set_enabled(false);
  for (PhysicsBody* body : hippo->get_all_in_children<PhysicsBody>(true)) body->set_kinematic(true);
  const glm::vec3 placed = hippo->transform().position();
  ASSERT_TRUE(run_until([&] { return kb->released(); }, 1.0));
  ASSERT_TRUE(hippo) << "killed " << statics::DamageManager::KilledAnimal;
  ASSERT_LT(glm::length(hippo->transform().position() - placed), 0.05f) << "the hippo stands where it was put";
  bool struck = false;
  ASSERT_TRUE(run_until([&] {
    if (kb && kb->struck(*lungs_collider)) struck = true;
    return struck || bullet_gone();
  }, 10.0));
  EXPECT_TRUE(struck) << "the bullet strikes the lungs behind the neck";
  ASSERT_TRUE(hippo);
  EXPECT_EQ(hippo->get<DamageManager>()->hp, 100 - OrganHit::damage_of(lungs->get<OrganHit>()->DamageMult, kb->damage()))
      << "one wound";
}

// Two heart kills 2.5 s apart: each bullet pays its zone.
TEST_F(ShotRules, EveryBulletPaysItsOwnZone) {
  hunt(3);  // two elephants to kill
  auto quarry = animals("Elephant");
  ASSERT_GE(quarry.size(), 2u);
  const int before = coins();
  Object* first = part(*quarry[0], "Heart");
  Object* second = part(*quarry[1], "Heart");
  aim(*first);
  fire();
  const double fired = engine().clock().game_time();
  ASSERT_TRUE(run_until([&] { return statics::DamageManager::KilledAnimal == 1; }, 5.0));
  ASSERT_TRUE(run_until([&] { return engine().clock().game_time() > fired + 2.5; }, 5.0));
  ASSERT_TRUE(gun().bullet) << "the first bullet is still about when the second leaves";
  aim(*second);
  fire();
  ASSERT_TRUE(run_until([&] { return statics::DamageManager::KilledAnimal == 2; }, 120.0));
  frames(5);
  EXPECT_EQ(coins() - before, 2 * (150 + DamageManager::kKillCoins));
}

// Once the level is won nothing counts or pays: the second stag of level
// 0, shot while the story types, stays out of the count and the coins.
TEST_F(ShotRules, NoKillCountsOrPaysOnceTheLevelIsDecided) {
  hunt(0);
  auto quarry = animals("Stag");
  ASSERT_GE(quarry.size(), 2u);
  Ref<Object> other = quarry[1]->ref();
  aim(*part(*quarry[0], "Heart"));
  fire();
  ASSERT_TRUE(run_until([&] { return statics::DamageManager::KilledAnimal == 1; }, 120.0));
  // The kill camera skipped: the hunt runs on at full speed while the story
  // types, the verdict still to come.
  frames(2);
  boot.game.input->tap_key("Space");
  ASSERT_TRUE(run_until([&] { return !Gun::bullet_time_running(); }, 5.0));
  ASSERT_TRUE(screen().level_won());
  ASSERT_FALSE(screen().successPanel->shown()) << "the story is still typing";
  const int paid = coins();
  ASSERT_TRUE(other);
  aim(*part(*other, "Heart"));
  fire();
  const Object* second = other.get();
  ASSERT_TRUE(run_until([&] { return !other || !second->shown() || bullet_gone(); }, 3.0));
  frames(5);
  EXPECT_TRUE(!other || !other->shown()) << "the second stag falls";
  EXPECT_EQ(statics::DamageManager::KilledAnimal, 1);
  EXPECT_EQ(coins(), paid);
  Object* counter = engine().find("Canvas/KillCounter/Count");
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->get<TextLabel>()->text(), "1/1");
}

// The shot that can finish the level leaves the muzzle as soon as an
// ordinary one does.
TEST_F(ShotRules, TheFinishingShotLeavesTheMuzzleOnTime) {
  struct Shot {
    int level;
    bool bullet_time;
  };
  for (Shot s : {Shot{3, false}, Shot{0, true}}) {
    SCOPED_TRACE("level " + std::to_string(s.level));
    hunt(s.level);
    auto quarry = animals(s.level == 0 ? "Stag" : "Elephant");
    ASSERT_FALSE(quarry.empty());
    aim(*part(*quarry[0], "Heart"));
    fire();
    const double fired = engine().clock().game_time();
    Ref<KitBullet> kb(gun().bullet->get<KitBullet>());
    ASSERT_TRUE(run_until([&] { return !kb || kb->released(); }, 60.0));
    EXPECT_EQ(Gun::bullet_time_running(), s.bullet_time);
    // Released within the frame that passes 0.01 s of game time.
    EXPECT_LE(engine().clock().game_time() - fired, s.bullet_time ? 0.012 : 0.01 + kFrame);
  }
}

std::string text_at(Engine& engine, const std::string& path) {
  Object* o = engine.find(path);
  auto* t = o ? o->get<TextLabel>() : nullptr;
  return t && o->shown() ? t->text() : "";
}

// The organ levels name the organ they want before the hunt starts, beside
// the briefing; the others show no such line.
TEST_F(ShotRules, OrganLevelsSayWhatTheyWantBeforeTheHunt) {
  struct Case {
    int level;
    const char* line;
  };
  for (Case c : {Case{0, ""}, Case{13, "BRAIN SHOT ONLY"}, Case{14, "HEART SHOT ONLY"}, Case{20, ""},
                 Case{28, "BRAIN SHOT ONLY"}, Case{29, "HEART SHOT ONLY"}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    reset_game_state();
    GlobalScripts::CurrLevelIndex = c.level;
    ASSERT_EQ(engine().open_scene_now("Game_Play_MQ"), "");
    frames(3);
    EXPECT_TRUE(engine().find("Canvas/ObjectivePanel")->shown());
    EXPECT_EQ(text_at(engine(), "Canvas/ObjectivePanel/Card/Organ"), c.line);
  }
}

// The failed panel says why: the wrong organ (and which one the level
// wants), the clock, or the animal that killed the hunter.
TEST_F(ShotRules, TheFailedPanelSaysWhy) {
  const std::string reason = "Canvas/FailedPanel/Card/Reason";
  const std::string organ = "Canvas/FailedPanel/Card/Organ";
  auto failed = [&] { return screen().failedPanel && screen().failedPanel->shown(); };

  hunt(14);  // bears, by the heart
  auto bears = animals("Bear");
  ASSERT_FALSE(bears.empty());
  aim(*part(*bears[0], "Brain Prefeb"));
  fire();
  ASSERT_TRUE(run_until(failed, 120.0));
  EXPECT_EQ(text_at(engine(), reason), "WRONG ORGAN");
  EXPECT_EQ(text_at(engine(), organ), "THIS HUNT WANTS A HEART SHOT");

  hunt(0);
  engine().find("Canvas/Timer")->get<TimerF>()->time = 0.5f;
  ASSERT_TRUE(run_until(failed, 5.0));
  EXPECT_EQ(text_at(engine(), reason), "TIME UP");
  EXPECT_EQ(text_at(engine(), organ), "") << "any kill would have done";

  hunt(1);  // bears about the hunter
  Object* player = engine().find_with_tag("Player");
  ASSERT_NE(player, nullptr);
  player->get<DamageCharacter>()->ApplyDamage(1000.0f);
  ASSERT_TRUE(run_until(failed, 5.0));
  EXPECT_EQ(text_at(engine(), reason), "KILLED BY THE BEAR");
  Object* health = engine().find("Canvas/PlayerHealth");
  ASSERT_NE(health, nullptr);
  EXPECT_TRUE(health->shown()) << "the health bar stays, empty";
  EXPECT_FLOAT_EQ(engine().find("Canvas/PlayerHealth/Fill")->get<WidgetImage>()->fill_amount(), 0.0f);
}

// The chamber mark tells the rifle's state; a pull that cannot fire clicks
// dry and flashes it, once per pull.
TEST_F(ShotRules, TheChamberMarkShowsTheCycleAndADryPullFlashesIt) {
  hunt(3);
  const std::string state = "Canvas/Chamber/State";
  fire();
  EXPECT_EQ(text_at(engine(), state), "READY") << "until the frame runs";
  frames(1);
  EXPECT_EQ(text_at(engine(), state), "BOLT");
  frames(2);
  gun().Shoot();  // a fresh pull while the bolt works
  frames(1);
  EXPECT_EQ(text_at(engine(), state), "EMPTY");
  EXPECT_EQ(engine().find("Canvas/Chamber/Mark")->get<WidgetImage>()->color(), glm::vec4(1.0f, 0.25f, 0.2f, 1.0f));
  ASSERT_TRUE(run_until([&] { return gun().ready_to_fire(); }, 10.0));
  frames(1);
  EXPECT_EQ(text_at(engine(), state), "READY");
}

// Open sky reads as nothing: no mark, no word, no distance, and a shot
// into it, though it could finish the level, rides no bullet time. A miss
// says so; one into the ground leaves a puff of dust there.
TEST_F(ShotRules, TheSkyReadsNothingAndAMissSaysSo) {
  hunt(0);  // one kill finishes it
  auto stags = animals("Stag");
  ASSERT_FALSE(stags.empty());
  aim(*part(*stags[0], "Heart"));
  frames(1);
  ASSERT_EQ(engine().find("Canvas/SimpleAim")->get<WidgetImage>()->color(), camRAy::kGreen);
  Object& sky = engine().create_object("Sky");
  sky.transform().set_position(gun().NormalCamera->transform().position() + glm::vec3(5.0f, 400.0f, 5.0f));
  aim(sky);
  frames(1);
  EXPECT_EQ(engine().find("Canvas/SimpleAim")->get<WidgetImage>()->color(), camRAy::kRed);
  EXPECT_EQ(engine().find("Canvas/Zone"), nullptr) << "the zone word clears";
  EXPECT_EQ(engine().find("Canvas/Distance"), nullptr) << "and the distance";
  fire();
  frames(2);
  EXPECT_FALSE(Gun::bullet_time_running()) << "no bullet time for the sky";
  EXPECT_DOUBLE_EQ(engine().clock().time_scale(), 1.0);
  ASSERT_TRUE(run_until([&] { return text_at(engine(), "Canvas/HitText") == "MISSED"; }, 5.0));
  EXPECT_EQ(coins(), 0);
  ASSERT_TRUE(run_until([&] { return bullet_gone(); }, 5.0));

  Object& ground = engine().create_object("GroundAhead");
  ground.transform().set_position(gun().NormalCamera->transform().position() + glm::vec3(2.0f, -1.6f, 12.0f));
  ASSERT_TRUE(run_until([&] { return text_at(engine(), "Canvas/HitText").empty(); }, 5.0));
  aim(ground);
  fire();
  ASSERT_TRUE(run_until([&] { return text_at(engine(), "Canvas/HitText") == "MISSED"; }, 2.0))
      << "the ground ends the flight at once";
  Object* puff = engine().find("HitDust");
  ASSERT_NE(puff, nullptr) << "a puff where the bullet struck";
  EXPECT_LT(glm::length(puff->transform().position() - ground.transform().position()), 3.0f);
}

// The kill camera is the player's: a key during it skips to the strike, at
// once, with the same kill and pay; with the bullet camera off in the
// settings the finishing shot flies at full speed from the start.
TEST_F(ShotRules, TheKillCameraIsThePlayers) {
  for (bool camera_off : {false, true}) {
    SCOPED_TRACE(camera_off ? "bullet camera off" : "skipped by a key");
    hunt(0);
    store().write_int("BulletCameraOff", camera_off ? 1 : 0);
    const int before = coins();
    auto stags = animals("Stag");
    aim(*part(*stags[0], "Heart"));
    fire();
    frames(2);
    EXPECT_EQ(Gun::bullet_time_running(), !camera_off);
    if (!camera_off) {
      frames(10);
      boot.game.input->tap_key("Space");
      frames(1);
      EXPECT_FALSE(Gun::bullet_time_running()) << "the view is the rifle's again";
      EXPECT_DOUBLE_EQ(engine().clock().time_scale(), 1.0);
    }
    ASSERT_TRUE(run_until([&] { return statics::DamageManager::KilledAnimal == 1; }, 1.0)) << "the strike comes at once";
    EXPECT_EQ(coins() - before, 150 + DamageManager::kKillCoins);
    EXPECT_DOUBLE_EQ(engine().clock().time_scale(), 1.0);
  }
}

// With the colour-blind-safe pair the mark is cyan on an animal and yellow
// elsewhere, and the cyan mark still starts bullet time.
TEST_F(ShotRules, TheAimMarkTakesTheChosenColours) {
  store().write_int("AimMarkColours", 1);
  hunt(0);
  Object& ground = engine().create_object("GroundAhead");
  ground.transform().set_position(gun().NormalCamera->transform().position() + glm::vec3(2.0f, -1.6f, 12.0f));
  aim(ground);
  frames(1);
  EXPECT_EQ(engine().find("Canvas/SimpleAim")->get<WidgetImage>()->color(), camRAy::kYellow);
  auto stags = animals("Stag");
  aim(*part(*stags[0], "Heart"));
  frames(1);
  EXPECT_EQ(engine().find("Canvas/SimpleAim")->get<WidgetImage>()->color(), camRAy::kCyan);
  fire();
  frames(2);
  EXPECT_TRUE(Gun::bullet_time_running());
}

}  // namespace
}  // namespace hs::test
