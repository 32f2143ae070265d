// Bullet time on the whole rig: the time manager's values, the choice of
// the shot that gets bullet time, the end of a bullet that misses, and the
// whole chain from the aim on a heart to the view back on the rifle.
#include "tests/hunt/weapon/weapon_fixture.h"

namespace hs::test {
namespace {

using BulletTime = WeaponTest;

// DoSlowotion() takes the scale to drop to and the time over which it climbs back. The drop is a
// claim on the engine's time under kSlow, so the test reads both the clock, which shows the
// outcome, and the claim itself.
TEST_F(BulletTime, TimeManagerDropsAtOnceAndRecoversOnRealTimeUpToHalf) {
  Object& o = engine.create_object("TimeManager");
  auto& tm = o.add<TimeManager_MQ>();
  tm.DoSlowotion(0.01f, 300.0f);
  // The expected value is written as a float because the scale passes through one: 0.01f widened
  // to double is too far from 0.01 for a DOUBLE_EQ.
  EXPECT_DOUBLE_EQ(engine.clock().time_scale(), 0.01f);
  // The physics step shrinks with the scale, from 0.02 s at full speed to 0.0002 s here.
  EXPECT_NEAR(engine.clock().physics_step(), 0.01 * 0.02, 1e-9);
  EXPECT_FLOAT_EQ(tm.slowDownFactor, 0.01f);
  // Over 3 s the recovery adds 3 / 300 = 0.01 to the starting 0.01, which gives the 0.02 below.
  // Counted on game time it would hardly have moved.
  for (int i = 0; i < 180; ++i) engine.run_frame(kFrame);  // 3 s of real time
  EXPECT_NEAR(engine.clock().time_scale(), 0.02, 1e-6);

  // A claim placed above the ceiling by hand is pulled down to 0.5 within one frame.
  engine.time().request(TimeClaim::kSlow, 0.9);
  engine.run_frame(kFrame);
  EXPECT_DOUBLE_EQ(engine.clock().time_scale(), 0.5) << "the recovery never climbs past 0.5";
  engine.time().set_paused(true);
  engine.time().request(TimeClaim::kSlow, 0.01);
  for (int i = 0; i < 60; ++i) engine.run_frame(kFrame);
  // The claim is read instead of the clock, since the pause has its own say in the clock's scale.
  // Unpaused, these 60 frames would have added about 0.0033.
  EXPECT_DOUBLE_EQ(engine.time().claimed(TimeClaim::kSlow), 0.01) << "a pause holds the recovery";
  engine.time().set_paused(false);
  tm.DoSlowotion(1.0f, 1.0f);
  EXPECT_FALSE(engine.time().held(TimeClaim::kSlow)) << "full speed lets go of the time";
  EXPECT_DOUBLE_EQ(engine.clock().time_scale(), 1.0);
}

// The recovery may act only while the slow claim is held. If it ran on a clock nobody had slowed,
// its ceiling of 0.5 would keep the whole hunt at half speed.
TEST_F(BulletTime, AnIdleHuntRunsAtScaleOneWithTheTimeManagerPresent) {
  rig();
  frames(10);
  EXPECT_DOUBLE_EQ(engine.clock().time_scale(), 1.0);
  EXPECT_DOUBLE_EQ(engine.clock().physics_step(), 0.02);
}

// Both conditions must hold: a green aim, and a kill that brings the count up to what the level
// needs. With 0 killed and 2 needed one more is too few; with 2 killed and 3 needed it is enough.
TEST_F(BulletTime, OnlyAGreenShotThatCanFinishTheLevelGetsBulletTime) {
  rig();
  animal("Deer", {0.0f, 0.0f, 60.0f});
  box("Rock", {20.0f, 0.0f, 60.0f}, {2.0f, 2.0f, 2.0f});
  frames(30);
  struct Case {
    const char* what;
    bool green;
    int needed, killed;
    bool bullet_time;
  };
  for (const Case& c : {Case{"green, two kills still needed", true, 2, 0, false},
                        Case{"red, the last kill", false, 1, 0, false},
                        Case{"green, the last kill", true, 3, 2, true}}) {
    SCOPED_TRACE(c.what);
    // Every entry gets the same number, so the case holds whichever level index is current.
    screen->kills.assign(30, c.needed);
    statics::DamageManager::KilledAnimal = c.killed;
    aim_at(c.green ? glm::vec3(0.0f, 0.9f, 60.5f) : glm::vec3(20.0f, 0.0f, 60.0f));
    // The shot goes by the colour the aim has at that moment, so the aim reader needs frames to
    // settle on the new target first.
    frames(2);
    ASSERT_EQ(aim->color() == camRAy::kGreen, c.green);
    ASSERT_EQ(gun->gunState, 0);
    gun->Shoot();
    Object* b = last_bullet();
    ASSERT_NE(b, nullptr);
    auto* kb = b->get<KitBullet>();
    // An ordinary shot leaves the view and animal cameras as they were; bullet time switches both
    // off and the follow camera on.
    EXPECT_EQ(view->enabled(), !c.bullet_time);
    EXPECT_EQ(follow_cam->enabled(), c.bullet_time);
    EXPECT_EQ(animal_camera->enabled(), !c.bullet_time);
    if (c.bullet_time) {
      EXPECT_DOUBLE_EQ(engine.clock().time_scale(), 0.01f);
      EXPECT_FALSE(aim->object().shown_self());
    } else {
      EXPECT_FALSE(kb->released());
      advance_game(0.011);
      EXPECT_TRUE(kb->released()) << "released 0.01 s after the shot";
    }
    // Let the bullet end and the rifle come back before the next case.
    ASSERT_TRUE(run_until([&] { return !last_bullet() && gun->gunState == 0 && gun->AmmoIn == 1; }, 60.0));
    frames(2);
    // All cases share one rig, so what a shot may have changed is put back: the animal camera, the
    // kill count, the coins and the deer's health.
    animal_camera->set_enabled(true);
    statics::DamageManager::KilledAnimal = 0;
    store->write_int("Coins", 0);
    engine.find("Deer")->get<DamageManager>()->hp = 100;
  }
}

TEST_F(BulletTime, ABulletTimeShotThatMissesEndsAtItsLifetimeAndGivesTheViewBack) {
  rig();
  frames(30);
  screen->kills.assign(30, 1);
  // No frame may run between this line and Shoot(), or the aim reader would set the colour by what
  // lies under the new aim.
  aim->set_color(camRAy::kGreen);  // the last frame on an animal, then the aim swung to the sky
  aim_at({0.0f, 40.0f, 100.0f});
  gun->Shoot();
  ASSERT_FALSE(view->enabled());
  // A Ref turns false once its object is gone, which is how the waits below see the bullet end; a
  // plain pointer would dangle.
  Ref<Object> b(last_bullet());
  ASSERT_TRUE(b);
  ASSERT_TRUE(run_until([&] { return b->get<KitBullet>()->released(); }, 30.0));
  const double released = engine.clock().game_time();
  ASSERT_EQ(follow_cam->object().parent(), b.get()) << "the follow camera rides with the bullet";
  EXPECT_GT(engine.clock().time_scale(), 0.0);
  EXPECT_LT(engine.clock().time_scale(), 1.0);
  // The limit is generous because the lifetime runs on slowed time: at a scale of 0.1, 3 s of game
  // time take 30 s.
  ASSERT_TRUE(run_until([&] { return !b; }, 120.0));
  EXPECT_NEAR(engine.clock().game_time() - released, 3.0, 0.02) << "its lifetime, on game time";
  frames(1);
  EXPECT_DOUBLE_EQ(engine.clock().time_scale(), 1.0);
  EXPECT_TRUE(view->enabled());
  EXPECT_TRUE(gun_cam->enabled());
  EXPECT_FALSE(follow_cam->enabled());
  // The camera was the bullet's child, so it has to be moved away before the bullet is destroyed,
  // or the next shot would have no follow camera.
  EXPECT_EQ(follow_cam->object().parent(), &view->object()) << "back at rest under the view camera";
  EXPECT_NEAR(glm::length(follow_cam->object().transform().local_position() - glm::vec3(-0.545f, 0.07f, -0.982f)),
              0.0f, 1e-4f);
  EXPECT_FALSE(statics::follow::followChk);
  EXPECT_TRUE(aim->object().shown_self());
}

// The view returns a set time after the strike, while the bullet may still be flying. Its later
// end must therefore change nothing: the cameras, the scale and the coins are checked again after
// it is gone.
TEST_F(BulletTime, TheWholeChainFromTheAimOnTheHeartToTheViewBackOnTheRifle) {
  rig();
  Object& deer = animal("Deer", {0.0f, 0.0f, 80.0f});
  box("Ground", {0.0f, -0.5f, 100.0f}, {200.0f, 1.0f, 300.0f}, nullptr, "scene");
  frames(30);
  screen->kills.assign(30, 1);
  aim_at({0.0f, 0.9f, 80.5f});
  frames(2);
  ASSERT_EQ(aim->color(), camRAy::kGreen) << "the aim reader turns green on the heart";
  ASSERT_EQ(zone_text->text(), "HEART");

  // The scope is raised first so that the checks on hidden widgets and on Zooming further down
  // have something to prove.
  gun->ZoomButton();
  gun->Shoot();
  Ref<Object> b(last_bullet());
  EXPECT_LT(engine.clock().time_scale(), 0.02) << "bullet time: the scale falls";
  EXPECT_TRUE(follow_cam->enabled());
  EXPECT_FALSE(view->enabled());
  EXPECT_FALSE(slider->object().shown_self()) << "the scope's widgets hide in bullet time";
  double lowest = 1.0;
  ASSERT_TRUE(run_until(
      [&] {
        // The lowest scale is kept on every poll, since the recovery climbs again and one reading
        // at the strike could miss the dip.
        lowest = std::min(lowest, engine.clock().time_scale());
        return store->read_int("Coins") != 0;
      },
      120.0))
      << "the bullet strikes and the zone is paid";
  EXPECT_LE(lowest, 0.0101) << "the look-aheads deepened the slow motion near the animal";
  EXPECT_EQ(store->read_int("Coins"), 150) << "the heart's coins, once, and no kill bonus at 30 damage";
  EXPECT_FALSE(view->enabled()) << "still in bullet time at the strike";
  EXPECT_LT(engine.clock().time_scale(), 0.1);
  // The hs:: prefix is needed because BulletTime alone names the fixture alias in this file.
  ASSERT_TRUE(run_until([&] { return view->enabled(); }, hs::BulletTime::kAfterStrikeSeconds + 1.0))
      << "the view comes back a few real seconds after the strike";
  frames(1);
  EXPECT_DOUBLE_EQ(engine.clock().time_scale(), 1.0) << "and the hunt runs at full speed again";
  // Ended and gone are different: a stopped bullet stays in the scene for a while, so its hits can
  // still be read here.
  ASSERT_TRUE(run_until([&] { return !b || b->get<KitBullet>()->ended(); }, 120.0));
  ASSERT_TRUE(b) << "on through the heart to the ground, where it stops";
  EXPECT_EQ(b->get<KitBullet>()->hits(), 3) << "body, heart, ground";
  // The bullet touches both body and heart, yet the damage of 30 is taken from 100 only once.
  EXPECT_EQ(deer.get<DamageManager>()->hp, 70);
  EXPECT_TRUE(statics::bulletRayHit::Heart_s);

  ASSERT_TRUE(run_until([&] { return !b; }, 120.0));
  frames(1);
  EXPECT_TRUE(view->enabled()) << "the view is back on the rifle";
  EXPECT_FALSE(follow_cam->enabled());
  EXPECT_FALSE(gun->Zooming) << "with the scope down, as its hidden overlay says";
  EXPECT_TRUE(aim->object().shown_self());
  EXPECT_FALSE(gun->crossHairOwnUse[GlobalScripts::CurrLevelIndex % 3]->shown_self());
  EXPECT_DOUBLE_EQ(engine.clock().time_scale(), 1.0);
  EXPECT_EQ(store->read_int("Coins"), 150);
  ASSERT_TRUE(run_until([&] { return gun->AmmoIn == 1; }, 5.0));
  EXPECT_EQ(gun->Clip, 29);
}

}  // namespace
}  // namespace hs::test
