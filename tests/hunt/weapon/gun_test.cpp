// The rifle on a rig built in code: the bolt-action cycle, reload, zoom
// steps, toggle and slider, spread bounds, audio pitch, and a rifle with
// none of its optional references.
#include "tests/hunt/weapon/weapon_fixture.h"

#include <set>

namespace hs::test {
namespace {

using Rifle = WeaponTest;

// Counts the bullets that shots have made; created() leaves out a KitBullet component that no shot
// has set up.
int bullets_in_scene(Engine& e) {
  int n = 0;
  for (KitBullet* b : e.find_all<KitBullet>(true))
    if (b->created()) ++n;
  return n;
}

// AmmoIn is the round in the chamber and Clip the magazine. The shot empties the chamber only; the
// magazine gives up its round when the bolt starts, and the chamber counts as loaded when the bolt
// clip is nearly over. Magazine and chamber thus go 30/1, 30/0, 29/0, 29/1.
TEST_F(Rifle, BoltActionCycleWithTheDefaults) {
  rig();
  frames(30);  // past the fire-rate gate of the first shot
  ASSERT_EQ(gun->Clip, 30);
  ASSERT_EQ(gun->AmmoIn, 1);
  gun->Shoot();
  EXPECT_EQ(gun->AmmoIn, 0) << "the first shot empties the chamber";
  EXPECT_EQ(gun->gunState, 1);
  EXPECT_EQ(gun->Clip, 30);
  EXPECT_EQ(bullets_in_scene(engine), 1);
  // The time of the shot is kept because timefire moves only when a shot really goes off, which
  // tells an ignored request from a fired one.
  const double shot = engine.clock().game_time();

  // 0.75 s stops just short of the 0.8 s cooldown, and the further 0.1 s passes it.
  advance_game(0.75);
  EXPECT_EQ(gun->gunState, 1) << "still cooling down";
  EXPECT_EQ(gun->Clip, 30);
  advance_game(0.1);
  EXPECT_EQ(gun->gunState, 2) << "0.8 s after the shot the bolt runs";
  EXPECT_EQ(gun->Clip, 29);

  // No shot until the bolt clip passes 0.9.
  auto* anim = gun->object().get<ClipPlayer>();
  // The loop stops at 0.85, not 0.9, so that its last frame cannot carry the clip past the loading
  // point and let a request fire.
  while (anim->normalized_time("Bolt") < 0.85) {
    gun->Shoot();
    frames(1);
  }
  EXPECT_EQ(gun->AmmoIn, 0);
  EXPECT_EQ(gun->timefire, shot) << "every request during the bolt was ignored";
  ASSERT_TRUE(run_until([&] { return gun->gunState == 0 && gun->AmmoIn == 1; }, 1.0));
  EXPECT_GT(anim->normalized_time("Bolt"), 0.9);
  gun->Shoot();
  EXPECT_GT(gun->timefire, shot) << "loaded again: the next shot fires";
  EXPECT_EQ(gun->AmmoIn, 0);
}

// Scenes and the state dump keep the cycle as its number; the code goes by
// name, and a number outside the cycle starts it over ready.
TEST_F(Rifle, TheCycleByNameIsTheStoredNumberAndAStrayNumberStartsOverReady) {
  rig();
  frames(30);
  // cycle_state() already answers ready for the stray number; the stored field is put right by the
  // next frame.
  gun->gunState = 7;
  EXPECT_EQ(gun->cycle_state(), Gun::Cycle::kReady);
  frames(1);
  EXPECT_EQ(gun->gunState, 0);
  gun->Shoot();
  EXPECT_EQ(gun->cycle_state(), Gun::Cycle::kCooldown);
  EXPECT_EQ(gun->gunState, 1);
  gun->set_cycle_state(Gun::Cycle::kReloading);
  EXPECT_EQ(gun->gunState, 4);
  EXPECT_EQ(gun->cycle_word(), "RELOAD");
}

// State 3 is a reload asked for, which the next frame turns into 4, the reload running. The rounds
// still in the rifle are lost, so 12 in the magazine and one in the chamber do not add to the new
// 30; the bolt then takes one and leaves 29.
TEST_F(Rifle, ReloadDiscardsChamberAndMagazineThenTheBoltFeedsFromTheFreshOne) {
  rig();
  gun->Clip = 12;
  gun->Reload();
  EXPECT_EQ(gun->Clip, 0);
  EXPECT_EQ(gun->AmmoIn, 0);
  EXPECT_EQ(gun->gunState, 3);
  frames(1);
  EXPECT_EQ(gun->gunState, 4);
  EXPECT_FALSE(gun->Zooming);
  ASSERT_TRUE(run_until([&] { return gun->gunState == 2; }, 3.0)) << "reload, then the bolt";
  EXPECT_EQ(gun->Clip, 29) << "the bolt took one from the fresh magazine";
  ASSERT_TRUE(run_until([&] { return gun->AmmoIn == 1; }, 2.0));

  gun->gunState = 1;
  gun->Reload();
  EXPECT_EQ(gun->gunState, 1) << "only a ready rifle reloads";

  // With a finite reserve of 10 the whole pack goes into the magazine, and the bolt takes one of
  // them, which leaves 9.
  gun->InfinityAmmo = false;
  gun->AmmoPack = 10;
  gun->gunState = 0;
  gun->Reload();
  ASSERT_TRUE(run_until([&] { return gun->gunState == 2; }, 3.0));
  EXPECT_EQ(gun->AmmoPack, 0);
  EXPECT_EQ(gun->Clip, 9) << "a short reserve fills what it can";
}

// The steps run from 0 to 3 and ZoomDelta() stops at either end. ZoomToggle() moves one step on
// and, from the last, lowers the scope and returns to 0.
TEST_F(Rifle, ZoomStepsStayInTheListToggleDropsAtTheLastAndTheSliderTakesWholeSteps) {
  rig();
  gun->ZoomDelta(-1);
  EXPECT_EQ(gun->IndexZoom, 0);
  for (int i = 0; i < 6; ++i) gun->ZoomDelta(1);
  EXPECT_EQ(gun->IndexZoom, 3);
  gun->ZoomToggle();
  EXPECT_FALSE(gun->Zooming);
  EXPECT_EQ(gun->IndexZoom, 0);
  // From a lowered scope the toggle lands on step 1, while ZoomButton() below takes its step from
  // the slider.
  gun->ZoomToggle();
  EXPECT_TRUE(gun->Zooming);
  EXPECT_EQ(gun->IndexZoom, 1);

  EXPECT_FLOAT_EQ(slider->max_value(), 3.0f) << "the handler fits the slider to the steps";
  gun->ZoomButton();
  EXPECT_TRUE(gun->Zooming);
  EXPECT_EQ(gun->IndexZoom, 0) << "the slider's 0.15 is step 0";
  EXPECT_FALSE(aim->object().shown_self());
  // The overlay is picked by the level index modulo 3, so level 4 uses entry 1.
  EXPECT_TRUE(gun->crossHairOwnUse[GlobalScripts::CurrLevelIndex % 3]->shown_self());
  struct Case {
    float value;
    int step;
    bool zooming;
  };
  // The step is the whole part of the value, but the scope stays up for a value above 0: 0.5 is
  // step 0 with the scope raised, and exactly 0 lowers it.
  for (const Case& c : {Case{2.0f, 2, true}, Case{0.5f, 0, true}, Case{3.0f, 3, true}, Case{0.0f, 0, false}}) {
    SCOPED_TRACE(c.value);
    slider->set_value(c.value);
    EXPECT_EQ(gun->IndexZoom, c.step);
    EXPECT_EQ(gun->Zooming, c.zooming);
  }
  EXPECT_TRUE(aim->object().shown_self()) << "scope down: the aim mark is back";
  EXPECT_FALSE(gun->crossHairOwnUse[GlobalScripts::CurrLevelIndex % 3]->shown_self());

  gun->ZoomButton();
  slider->set_value(2.0f);
  // The field of view eases towards its step and does not jump, so it needs frames to get there.
  frames(40);
  EXPECT_LT(view->field_of_view(), 16.0f) << "the view closes on step 2's field of view";
  EXPECT_FALSE(gun_cam->enabled()) << "the rifle model hides while zoomed";
  EXPECT_TRUE(player_controller->scope_noise);
  // The product is 0.128, the look sensitivity expected at step 2.
  EXPECT_NEAR(player_controller->sensitivity.x, 1.0f * 0.16f / 10.0f * 8.0f, 1e-5f);
  gun->ZoomButton1();
  frames(60);
  EXPECT_NEAR(view->field_of_view(), 60.0f, 0.2f);
  EXPECT_TRUE(gun_cam->enabled());
  EXPECT_FALSE(player_controller->scope_noise);
}

// Overlay, aim mark and slider have to change together with Zooming, whichever command is used, so
// up() and down() check them all after each one.
TEST_F(Rifle, TheControllersZoomCommandsRaiseTheScopeWithItsOverlayAndDropItAgain) {
  rig();
  // The calls go through the Weapon base, so they reach the rifle by its overrides and not by the
  // Gun methods used in the test above.
  Weapon& w = *gun;
  Object* scope = gun->crossHairOwnUse[GlobalScripts::CurrLevelIndex % 3].get();
  auto up = [&](int step) {
    SCOPED_TRACE("up " + std::to_string(step));
    EXPECT_TRUE(gun->Zooming);
    EXPECT_EQ(gun->IndexZoom, step);
    EXPECT_TRUE(scope->shown_self());
    EXPECT_FALSE(aim->object().shown_self());
    EXPECT_TRUE(slider->object().shown_self());
  };
  auto down = [&] {
    SCOPED_TRACE("down");
    EXPECT_FALSE(gun->Zooming);
    EXPECT_EQ(gun->IndexZoom, 0);
    EXPECT_FALSE(scope->shown_self());
    EXPECT_TRUE(aim->object().shown_self());
    EXPECT_FALSE(slider->object().shown_self());
  };
  w.zoom_flip();
  up(0);
  w.zoom_step(1);
  w.zoom_step(1);
  up(2);
  EXPECT_FLOAT_EQ(slider->value(), 2.0f) << "the slider follows the wheel";
  // Stepping back to 0 leaves the scope up, unlike a slider set to 0. If moving the slider along
  // with the wheel counted as setting it, the scope would drop here.
  w.zoom_step(-1);
  w.zoom_step(-1);
  up(0);
  w.zoom_flip();
  down();
  for (int step = 1; step <= 3; ++step) {
    w.zoom_toggle();
    up(step);
  }
  w.zoom_toggle();
  down();
}

// Each axis draws a whole number from -Spread up to but not including Spread, so a Spread of 1
// gives -1 or 0. The 600 draws make it practically certain that both turn up.
TEST_F(Rifle, SpreadStaysWithinItsBoundsAndOffsetSteersEveryBullet) {
  rig();
  std::set<int> seen;
  gun->Spread = 1;
  for (int i = 0; i < 200; ++i) {
    const glm::vec3 s = gun->spread_sample();
    for (int k = 0; k < 3; ++k) seen.insert(int(s[k]));
  }
  EXPECT_EQ(seen, (std::set<int>{-1, 0})) << "the upper bound is excluded";
  gun->Spread = 0;
  EXPECT_EQ(gun->spread_sample(), glm::vec3(0.0f));
  // Offsets count in thousandths: 3 and -2 add 0.003 and -0.002 to the direction before it is
  // normalised.
  gun->OffsetAdjust(3.0f, -2.0f);
  const glm::vec3 fwd(0.0f, 0.0f, 1.0f);
  EXPECT_EQ(gun->bullet_direction(fwd, gun->spread_sample()), glm::normalize(fwd + glm::vec3(0.003f, -0.002f, 0.0f)));

  frames(30);
  gun->Shoot();
  ASSERT_NE(last_bullet(), nullptr);
  const glm::vec3 flies = last_bullet()->transform().forward();
  // Both directions have length 1, so a dot product of 1 means they are the same. Spread is 0
  // here, which leaves only the offset.
  EXPECT_NEAR(glm::dot(flies, gun->bullet_direction(view->forward(), glm::vec3(0.0f))), 1.0f, 1e-6f);
}

TEST_F(Rifle, EveryBulletOfAManyBulletShotIsReleased) {
  rig();
  gun->BulletNum = 3;
  gun->Spread = 5;
  frames(30);
  gun->Shoot();
  // 0.02 s of game time is past the 0.01 s after which an ordinary shot releases its bullets.
  advance_game(0.02);
  int released = 0;
  for (KitBullet* b : engine.find_all<KitBullet>(true))
    if (b->created()) released += b->released();
  EXPECT_EQ(released, 3) << "a bullet never released would never end";
}

// A BulletDamage of 0 means that the rifle sets none and the template's value stands; 16 replaces
// it.
TEST_F(Rifle, ItsBulletsCarryTheRiflesDamageOrElseTheTemplatesOwn) {
  rig();
  frames(30);
  const int own = gun->Bullets->get<KitBullet>()->damage();
  for (auto [set, expected] : {std::pair{0, own}, std::pair{16, 16}}) {
    gun->BulletDamage = set;
    // The second shot is made ready by hand: a round in the chamber, a ready cycle, and a last
    // shot far enough in the past to pass the fire-rate gate.
    gun->AmmoIn = 1;
    gun->gunState = 0;
    gun->timefire = -10.0;
    gun->Shoot();
    ASSERT_NE(last_bullet(), nullptr);
    EXPECT_EQ(last_bullet()->get<KitBullet>()->damage(), expected) << set;
  }
}

// Taking the rifle up shows its DummyModel and hides the other model under firstGun. Putting it
// away must not touch the shelf, which may by then show another rifle's model.
TEST_F(Rifle, TakenUpItShowsItsOwnModelOnTheBulletTimeShelf) {
  rig();
  Object& shelf = engine.create_object("FirstGun");
  Object& other = engine.create_object("Dummy0", &shelf);
  Object& own = engine.create_object("Dummy1", &shelf);
  own.set_shown(false);
  gun->firstGun = shelf.ref();
  gun->DummyModel = own.ref();
  gun->SetActive(false);
  EXPECT_TRUE(other.shown_self()) << "put away, it leaves the shelf alone";
  gun->SetActive(true);
  EXPECT_TRUE(own.shown_self());
  EXPECT_FALSE(other.shown_self());
}

TEST_F(Rifle, AudioPitchFollowsTheTimeScaleButNotBelowHalf) {
  rig();
  auto* sound = gun->object().get<SoundEmitter>();
  for (auto [scale, pitch] : {std::pair{0.01, 0.5f}, std::pair{0.5, 0.5f}, std::pair{0.8, 0.8f}}) {
    engine.clock().set_time_scale(scale);
    // The frame handler is called directly, so nothing else in a full frame can change the scale
    // before the pitch is read.
    gun->on_frame();
    EXPECT_FLOAT_EQ(sound->pitch(), pitch) << scale;
  }
}

// A player who leaves in bullet time leaves its shot's flags behind; the
// next hunt's rifle starts with none, so its first hit is paid.
TEST_F(Rifle, ANewHuntsRifleStartsWithNoShotOfTheLastHuntInFlight) {
  // The flags are static and outlive a scene. They are set before rig() because it is the new
  // rifle's start that has to clear them.
  statics::bulletRayHit::Bullet_hitted = statics::bulletRayHit::Heart_s = true;
  statics::bulletRayHit::brain_s = statics::bulletRayHit::lung_s = true;
  statics::follow::followChk = statics::Gun::camDetachChk = true;
  rig();
  EXPECT_FALSE(statics::bulletRayHit::Bullet_hitted);
  EXPECT_FALSE(statics::bulletRayHit::Heart_s || statics::bulletRayHit::brain_s || statics::bulletRayHit::lung_s);
  EXPECT_FALSE(statics::follow::followChk);
  EXPECT_FALSE(statics::Gun::camDetachChk);
}

TEST_F(Rifle, MissingOptionalReferencesAreSkipped) {
  Object& bare = engine.create_object("Bare");
  Gun& g = bare.add<Gun>();
  // These frames get past the fire-rate gate; otherwise Shoot() would be refused before it came to
  // the missing references.
  frames(20);
  g.Shoot();
  g.ZoomButton();
  g.ZoomButton1();
  g.sliderValue();
  g.ZoomToggle();
  g.ZoomDelta(1);
  // The shot has left the rifle cooling down, so this reload is ignored, and the empty chamber
  // checked below is the shot's doing.
  g.Reload();
  g.bulletOn();
  g.CamReset();
  g.SetActive(true);
  frames(5);
  EXPECT_EQ(g.AmmoIn, 0) << "the shot itself went off";
  EXPECT_EQ(g.gunState, 1) << "without an animation player the rifle never cycles";
  EXPECT_DOUBLE_EQ(engine.clock().time_scale(), 1.0);
}

}  // namespace
}  // namespace hs::test
