// Shot resolution on the real physics: the zone table and the zone a line
// through an animal pays, the aim reader, the scorer's payment once per
// bullet, the organ flags by name, the look-aheads and organ damage.
#include "tests/hunt/weapon/weapon_fixture.h"

namespace hs::test {
namespace {

using Shot = WeaponTest;
using bits = statics::bulletRayHit;

// The price shown and the coins paid are separate fields of a row, so both are pinned: a new price
// for Heart has to change "$150" and 150 together.
TEST(ZoneTable, RowsInOrderWithTheirWordsPicturesTextsAndCoins) {
  struct Row {
    const char* tag;
    const char* word;
    // Index of the zone's picture among the hit message's children, so Heart's 3 here is the
    // child(3) of the scorer test and Zone3 of the fixture.
    int child;
    const char* score;
    int coins;
  };
  for (const Row& r : {Row{"Head", "HEAD", 1, "$100", 100}, Row{"Brain", "BRAIN", 2, "$200", 200},
                       Row{"Heart", "HEART", 3, "$150", 150}, Row{"Lungs", "LUNGS", 4, "$150", 150},
                       Row{"Body", "BODY", 0, "$50", 50}}) {
    const ZoneRow* z = zone_row(r.tag);
    ASSERT_NE(z, nullptr) << r.tag;
    EXPECT_EQ(z->aim_text, r.word);
    EXPECT_EQ(z->message_child, r.child);
    EXPECT_EQ(z->score_text, r.score);
    EXPECT_EQ(z->coins, r.coins);
  }
  EXPECT_EQ(zone_row("heart"), nullptr) << "tags match exactly";
  // The fixture's box() gives this tag when none is passed, so a plain obstacle has no row and no
  // price.
  EXPECT_EQ(zone_row("Untagged"), nullptr);
}

TEST_F(Shot, TheLinePaysTheOrganInsideTheBodyThenTheHeadThenTheBodyOfTheFirstAnimal) {
  animal("Deer", {0.0f, 0.0f, 30.0f});
  animal("Boar", {0.0f, 0.0f, 45.0f});
  frames(1);
  struct Case {
    const char* what;
    glm::vec3 from, to;
    const char* zone;
  };
  const glm::vec3 eye(0.0f, 1.6f, 0.0f);
  for (const Case& c : {
           Case{"through the body to the heart", eye, {0.0f, 0.9f, 30.5f}, "Heart"},
           Case{"through the body to the lungs", eye, {0.0f, 1.15f, 30.2f}, "Lungs"},
           Case{"into the head and the brain", {0.0f, 1.85f, 0.0f}, {0.0f, 1.85f, 31.2f}, "Brain"},
           Case{"the head beside the brain", {0.15f, 1.9f, 0.0f}, {0.15f, 1.9f, 31.2f}, "Head"},
           Case{"the body's edge, past the organs", {0.35f, 0.6f, 0.0f}, {0.35f, 0.6f, 31.0f}, "Body"},
           Case{"from the side, the heart in the middle", {-20.0f, 0.9f, 30.5f}, {0.0f, 0.9f, 30.5f}, "Heart"},
       }) {
    SCOPED_TRACE(c.what);
    // The cases name points, but the function takes a unit direction and a reach, so the line runs
    // on past the named point. At x 0.15 it is inside the head's half width of 0.2 and outside the
    // brain's 0.075; at x 0.35, y 0.6 it is inside the body, beside the lungs (half width 0.25)
    // and below the heart, which starts at y 0.775.
    auto z = zone_on_line(*physics, c.from, glm::normalize(c.to - c.from), 2000.0f);
    ASSERT_TRUE(z);
    EXPECT_EQ(z->row->tag, c.zone);
  }
  // A line through the first animal's body edge and on into the second
  // animal's heart pays the first animal's body, never what stands behind.
  const glm::vec3 from(0.7f, 0.9f, 0.0f), to(0.0f, 0.9f, 45.5f);
  // While it crosses the deer, z 29 to 31, x falls from about 0.25 to 0.22: within the body's 0.4,
  // outside the heart's 0.125, and y 0.9 runs below the lungs, which start at 1.0. It reaches x 0
  // at z 45.5, in the boar's heart.
  auto z = zone_on_line(*physics, from, glm::normalize(to - from), 2000.0f);
  ASSERT_TRUE(z);
  EXPECT_EQ(z->row->tag, "Body");
  // The struck box is called Body in both animals, so the test climbs to the root, where the names
  // differ.
  Object* root = z->object;
  while (root->parent()) root = root->parent();
  EXPECT_EQ(root->name(), "Deer");
  EXPECT_FALSE(zone_on_line(*physics, eye, {0.0f, 1.0f, 0.0f}, 2000.0f)) << "open sky names no zone";
}

TEST_F(Shot, AimReaderGreenOnAnAnimalRedOnAnObstacleAndUnchangedOnSky) {
  rig();
  animal("Deer", {0.0f, 0.0f, 40.0f});
  box("Tree", {10.0f, 2.0f, 40.0f}, {1.0f, 4.0f, 1.0f});
  frames(1);
  aim_at({0.0f, 0.9f, 40.5f});
  frames(2);
  EXPECT_EQ(aim->color(), camRAy::kGreen);
  EXPECT_EQ(zone_text->text(), "HEART");
  EXPECT_TRUE(zone_text->object().shown_self());
  // The body's near face is about 39 units from the eye, its centre about 40.0 and the heart's
  // centre about 40.5, so 40M rules out a distance taken to the surface.
  EXPECT_EQ(distance_text->text(), "40M") << "to the struck collider's object, whole metres";
  EXPECT_TRUE(statics::follow::followChk);

  // Aiming at the deer raised the flag; it is cleared by hand so that a tree that raised it again
  // would show.
  statics::follow::followChk = false;
  aim_at({10.0f, 2.0f, 40.0f});
  frames(2);
  EXPECT_EQ(aim->color(), camRAy::kRed);
  EXPECT_FALSE(distance_text->object().shown_self());
  EXPECT_FALSE(zone_text->object().shown_self());
  EXPECT_FALSE(statics::follow::followChk) << "a tree leaves the follow flag as it was";

  // Almost straight up, clear of both deer and tree. The red checked next is left over from the
  // tree, so it holds only if the reader keeps the old colour on a miss.
  aim_at({0.0f, 500.0f, 1.0f});
  frames(2);
  EXPECT_EQ(aim->color(), camRAy::kRed) << "open sky changes nothing";
  EXPECT_FALSE(zone_text->object().shown_self());
}

// A scorer on a probe placed by hand, as the bullet stands at a strike.
bulletRayHit& probe(Engine& e, const glm::vec3& at, const glm::vec3& to) {
  Object& o = e.create_object("Probe");
  o.transform().set_position(at);
  o.transform().look_at(to);
  return o.add<bulletRayHit>();
}

TEST_F(Shot, ScorerPaysOncePerBulletAndShowsTheZoneMessage) {
  rig();
  animal("Deer", {0.0f, 0.0f, 30.0f});
  frames(1);
  // At the body's surface on the way to the heart.
  bulletRayHit& s = probe(engine, {0.0f, 0.9f, 28.9f}, {0.0f, 0.9f, 30.5f});
  frames(1);
  // The probe stands 0.1 short of the body's face at z 29, and the heart starts at 30.375. A
  // payment of 150 instead of 50 shows that the organ behind the face sets the price.
  s.HittingDetect();
  EXPECT_TRUE(s.hitted);
  EXPECT_EQ(store->read_int("Coins"), 150);
  EXPECT_TRUE(bits::Bullet_hitted);
  EXPECT_TRUE(hit_text->object().shown_self());
  EXPECT_EQ(hit_text->text(), "");
  EXPECT_TRUE(hit_text->object().child(3)->shown_self()) << "the heart's picture";
  EXPECT_FALSE(hit_text->object().child(4)->shown_self());
  EXPECT_EQ(score_text->text(), "$150");

  s.HittingDetect();
  EXPECT_EQ(store->read_int("Coins"), 150) << "a second check of the same bullet pays nothing";
  // The next bullet pays its own zone, whether or not the last one has ended.
  bulletRayHit& next = probe(engine, {0.35f, 0.6f, 28.9f}, {0.35f, 0.6f, 31.0f});
  frames(1);
  // The bar on a second payment holds for one scorer, not for all of them, so this one adds its
  // own price: 150 + 50 = 200.
  next.HittingDetect();
  EXPECT_EQ(store->read_int("Coins"), 200) << "the next bullet's body pays 50";
  EXPECT_TRUE(hit_text->object().child(0)->shown_self());
  EXPECT_TRUE(hit_text->object().child(3)->shown_self()) << "both pictures stay on";

  advance_game(2.6);
  EXPECT_FALSE(hit_text->object().shown_self()) << "hidden 2.5 s later";
  EXPECT_FALSE(score_text->object().shown_self());
}

TEST_F(Shot, ScorerRaisesOrganFlagsByNameAndDropsTheFollowOnAnObstacle) {
  rig();
  animal("Deer", {0.0f, 0.0f, 30.0f});
  box("Rock", {5.0f, 1.0f, 30.0f}, {1.0f, 1.0f, 1.0f});
  frames(1);
  struct Case {
    glm::vec3 at, to;
    bool lung, heart, brain;
  };
  // From inside the body the 10-unit ray meets the organ itself.
  view->set_enabled(false);  // in bullet time
  // Each probe starts inside the outer box, just short of its organ: the lungs begin at z 30.0,
  // ahead of 29.5; the heart at 30.375, ahead of 30.0; the brain at 31.125, ahead of 31.0 inside
  // the head.
  for (const Case& c : {Case{{0.0f, 1.15f, 29.5f}, {0.0f, 1.15f, 31.0f}, true, false, false},
                        Case{{0.0f, 0.9f, 30.0f}, {0.0f, 0.9f, 31.0f}, false, true, false},
                        Case{{0.0f, 1.85f, 31.0f}, {0.0f, 1.85f, 32.0f}, false, false, true}}) {
    bits::lung_s = bits::Heart_s = bits::brain_s = false;
    // Without this reset the 0.015 left by the case before would satisfy the check below by
    // itself.
    engine.clock().set_time_scale(1.0);
    bulletRayHit& s = probe(engine, c.at, c.to);
    s.HittingDetect();
    EXPECT_EQ(bits::lung_s, c.lung);
    EXPECT_EQ(bits::Heart_s, c.heart);
    EXPECT_EQ(bits::brain_s, c.brain);
    EXPECT_NEAR(engine.clock().time_scale(), 0.015, 1e-6) << "an animal ahead deepens the slow motion";
    engine.destroy(s.object());
  }
  statics::follow::followChk = true;
  bulletRayHit& s = probe(engine, {5.0f, 1.0f, 25.0f}, {5.0f, 1.0f, 30.0f});
  s.HittingDetect();
  EXPECT_FALSE(statics::follow::followChk);
  EXPECT_TRUE(statics::Gun::camDetachChk);
}

TEST_F(Shot, LookAheadsSlowTimeNearAnAnimalAndEndTheFollowOnAnythingElse) {
  rig();
  animal("Deer", {0.0f, 0.0f, 100.0f});
  box("Rock", {20.0f, 1.0f, 30.0f}, {1.0f, 1.0f, 1.0f});
  frames(1);
  Object& b = engine.create_object("Ahead");
  auto& far = engine.create_object("Ahead40", &b).add<bulletRayHit1>();
  auto& near = engine.create_object("Ahead10", &b).add<bulletRayHit2>();
  b.transform().set_position({0.0f, 1.0f, 93.0f});
  statics::follow::followChk = true;
  far.RunningDetected();
  EXPECT_EQ(engine.clock().time_scale(), 1.0) << "an ordinary shot keeps its pace";
  EXPECT_TRUE(far.runningDetect);
  // The flag goes up even when time is not slowed, so it is lowered here; otherwise the first case
  // below would find it already true.
  far.runningDetect = false;
  view->set_enabled(false);  // in bullet time from here on
  struct Case {
    float z;
    double scale;  // the last slow motion asked, 1 for none
    bool far_hit, near_hit;
  };
  // With the body's face at z 99 the gaps are 59, 37 and 6 units: beyond both rays, within the
  // 40-unit one, within both. At 93 the far trigger asks for 0.01 and the near one, called after
  // it, for 0.05; the last request stands, so swapping the two calls would change the expected
  // scale.
  for (const Case& c : {Case{40.0f, 1.0, false, false}, Case{62.0f, 0.01, true, false}, Case{93.0f, 0.05, true, true}}) {
    SCOPED_TRACE(c.z);
    engine.clock().set_time_scale(1.0);
    b.transform().set_position({0.0f, 1.0f, c.z});
    far.RunningDetected();
    near.HittingDetect();
    EXPECT_NEAR(engine.clock().time_scale(), c.scale, 1e-9);
    EXPECT_EQ(far.runningDetect, c.far_hit);
    EXPECT_EQ(near.hitTarget, c.near_hit);
  }
  engine.clock().set_time_scale(1.0);
  near.HittingDetect();
  EXPECT_EQ(engine.clock().time_scale(), 1.0) << "the 10-unit trigger fires once per bullet";
  far.RunningDetected();
  EXPECT_NEAR(engine.clock().time_scale(), 0.01, 1e-9) << "the 40-unit one every step";

  b.transform().set_position({20.0f, 1.0f, 0.0f});
  far.RunningDetected();
  EXPECT_FALSE(statics::follow::followChk) << "a rock ahead ends the follow";
  engine.clock().set_time_scale(1.0);
  // The same call gave 0.01 from this very spot a few lines up, so the follow flag is what makes
  // the difference.
  b.transform().set_position({0.0f, 1.0f, 93.0f});
  far.RunningDetected();
  EXPECT_EQ(engine.clock().time_scale(), 1.0) << "nothing is watched once the follow is off";
}

TEST_F(Shot, OrganDamageIsTheMultiplierTimesTheBulletsDamageWithTheFractionDropped) {
  EXPECT_EQ(OrganHit::damage_of(3.0f, 10), 30);
  // 2.5 times 3 is 7.5 and gives 7, where rounding would give 8; by the same rule 0.99 becomes 0.
  EXPECT_EQ(OrganHit::damage_of(2.5f, 3), 7);
  EXPECT_EQ(OrganHit::damage_of(0.99f, 1), 0);

  Object& deer = animal("Deer", {0.0f, 0.0f, 30.0f});
  Object& lost = engine.create_object("NoReceiverRoot");
  Object& lungs = box("LungAnim", {5.0f, 1.0f, 30.0f}, {0.5f, 0.5f, 0.5f}, &lost, "Lungs");
  lungs.add<Hit_Lungs>();
  frames(1);
  auto* dm = deer.get<DamageManager>();
  Object& shooter = engine.create_object("Shot");
  shooter.set_shown(false);
  auto& bullet = shooter.add<KitBullet>();
  shooter.set_shown(true);
  bullet.set_enabled(false);
  RayHit hit;
  hit.point = {0.0f, 0.9f, 30.5f};
  auto* heart = engine.find("Deer/Body/Heart")->get<Hit_Heart>();
  // OnHit is called directly and no bulletRayHit takes part, so the 200 coins checked below
  // contain no zone price for the heart.
  for (int i = 0; i < 4; ++i) heart->OnHit(hit, bullet);
  EXPECT_TRUE(dm->isDead) << "100 hit points take four heart shots";
  EXPECT_EQ(statics::DamageManager::KilledAnimal, 1);
  EXPECT_EQ(store->read_int("Coins"), 200) << "the kill bonus, once";
  EXPECT_NE(engine.find("SoundHit"), nullptr);

  lungs.get<Hit_Lungs>()->OnHit(hit, bullet);
  EXPECT_EQ(statics::DamageManager::KilledAnimal, 1) << "no damage manager: a sound, no kill";
}

}  // namespace
}  // namespace hs::test
