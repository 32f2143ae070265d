// The shot report's record of a kill, from the rifle's real shot chain on a
// small rig: the zone the line paid, the distance, the time from the
// trigger to the drop, the shots and coins since the previous kill, and the
// entry point in the animal's own frame; and when its panel shows.
#include "hunt/report/report_classes.h"
#include "hunt/report/shot_report.h"
#include "tests/hunt/weapon/weapon_fixture.h"

namespace hs::test {
namespace {

class ShotReportTest : public WeaponTest {
 protected:
  void SetUp() override {
    register_report_classes(engine.classes());
    rig();
    gun->BulletDamage = 40;  // a heart shot (10x) kills outright, a body shot does nothing
    Object& holder = engine.create_object("ShotReport");
    panel = &engine.create_object("Panel", &holder);
    panel->set_shown(false);
    open_button = &engine.create_object("OpenButton", &holder);
    report = &holder.add<ShotReport>();
    report->Panel = panel->ref();
    report->OpenButton = open_button->ref();
    title = &engine.create_object("Title", panel).add<TextLabel>();
    report->Title = Ref<TextLabel>(title);
    picture = &engine.create_object("Picture", panel).add<WidgetImage>();
    report->Picture = Ref<WidgetImage>(picture);
    paused = &engine.create_object("Paused");
    paused->set_shown(false);
    screen->pausedPanel = paused->ref();
    frames(30);  // past the fire-rate gate of the first shot
  }

  // Aims at a world point, fires, and lets the bullet end and the rifle come back.
  void fire_at(const glm::vec3& point) {
    aim_at(point);
    frames(2);
    ASSERT_TRUE(run_until([&] { return gun->gunState == 0 && gun->AmmoIn == 1; }, 5.0));
    gun->Shoot();
    ASSERT_NE(last_bullet(), nullptr) << "the rifle fired";
    ASSERT_TRUE(run_until([&] { return !last_bullet(); }, 30.0));
    frames(2);
  }

  ShotReport* report = nullptr;
  Object* panel = nullptr;
  Object* open_button = nullptr;
  Object* paused = nullptr;
  TextLabel* title = nullptr;
  WidgetImage* picture = nullptr;
};

TEST_F(ShotReportTest, AKillRecordsTheZoneDistanceTimeShotsCoinsAndTheEntryInTheAnimalsFrame) {
  // The deer stands side-on, facing +X: the rifle at the origin looks at its right flank.
  Object& deer = animal("Red Deer 2", {0.0f, 0.0f, 60.0f});
  deer.transform().set_rotation(euler_degrees({0.0f, 90.0f, 0.0f}));
  frames(1);
  const glm::vec3 heart = engine.find("Red Deer 2/Body/Heart")->transform().position();
  const glm::vec3 flank = engine.find("Red Deer 2/Body")->transform().position() + glm::vec3(0.0f, -0.3f, 0.0f);

  fire_at(flank);  // the body: paid, no damage
  EXPECT_FALSE(report->last_kill());
  EXPECT_EQ(store->read_int("Coins"), 50);
  fire_at(heart);
  ASSERT_EQ(statics::DamageManager::KilledAnimal, 1);
  ASSERT_TRUE(report->last_kill());
  const KillRecord& r = *report->last_kill();
  EXPECT_EQ(r.animal, "RED DEER");
  ASSERT_NE(r.zone, nullptr);
  EXPECT_EQ(r.zone->tag, "Heart");
  EXPECT_EQ(r.shots, 2) << "both shots since the hunt began";
  EXPECT_EQ(r.coins, 50 + 150 + DamageManager::kKillCoins) << "the body, the heart and the kill";
  EXPECT_NEAR(r.distance, 59.6f, 0.3f) << "from the muzzle to the strike";
  // At 790 m/s the flight takes 0.075 s; the trigger's frame and the 0.01 s
  // release add a few hundredths.
  EXPECT_GT(r.seconds_to_drop, 0.07);
  EXPECT_LT(r.seconds_to_drop, 0.16);
  // In at the right flank (the body is 0.8 wide), level with the heart.
  ASSERT_TRUE(r.entry);
  EXPECT_NEAR(r.entry->point.x, 0.4f, 0.01f);
  EXPECT_NEAR(r.entry->point.y, 0.9f, 0.05f);
  EXPECT_NEAR(r.entry->point.z, 0.5f, 0.05f);
  ASSERT_TRUE(r.geometry.line);
  EXPECT_LT(r.geometry.line->dir.x, -0.99f) << "flying from its right to its left";
  EXPECT_EQ(r.geometry.zones.size(), 5u);

  EXPECT_EQ(title->text(), "HEART SHOT");
  ASSERT_TRUE(picture->picture());
  EXPECT_EQ(picture->picture()->width, ShotReport::kPictureWidth);
}

TEST_F(ShotReportTest, ThePanelShowsWithTheStoryOrWhenOpenedFromPauseAndCountsFromThePreviousKill) {
  Object& story = engine.create_object("Story");
  story.set_shown(false);
  screen->GoodJobPanel = story.ref();
  animal("Stag", {0.0f, 0.0f, 40.0f});
  animal("Boar", {6.0f, 0.0f, 40.0f});
  frames(1);

  screen->OnTapPause();
  frames(1);
  EXPECT_FALSE(open_button->shown_self()) << "nothing to report before a kill";
  report->Open();
  EXPECT_FALSE(panel->shown_self());
  screen->OnTapResume();

  fire_at(engine.find("Stag/Body/Heart")->transform().position());
  ASSERT_TRUE(report->last_kill());
  EXPECT_EQ(report->last_kill()->animal, "STAG");
  EXPECT_FALSE(panel->shown_self()) << "one kill of two: the hunt goes on";
  screen->OnTapPause();
  frames(1);
  EXPECT_TRUE(open_button->shown_self());
  report->Open();
  EXPECT_TRUE(panel->shown_self());
  EXPECT_FALSE(open_button->shown_self());
  screen->OnTapResume();
  frames(1);
  EXPECT_FALSE(panel->shown_self()) << "resuming closes it";

  fire_at(engine.find("Boar/Body/LungAnim")->transform().position());
  ASSERT_EQ(statics::DamageManager::KilledAnimal, 2);
  EXPECT_EQ(report->last_kill()->animal, "BOAR");
  EXPECT_EQ(report->last_kill()->zone->tag, "Lungs");
  EXPECT_EQ(report->last_kill()->shots, 1) << "counted from the previous kill";
  EXPECT_EQ(report->last_kill()->coins, 150 + DamageManager::kKillCoins);
  story.set_shown(true);
  frames(1);
  EXPECT_TRUE(panel->shown_self()) << "beside the success story";
}

}  // namespace
}  // namespace hs::test
