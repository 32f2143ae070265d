// The shot report's geometry: where a line enters an animal's zones and
// which zone it pays, the side view's framing and facing, and the picture's
// marks where the view puts them.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "hunt/report/shot_picture.h"
#include "hunt/weapon/zones.h"

namespace hs {
namespace {

ZoneShape box(const char* tag, glm::vec3 center, glm::vec3 size, float yaw_degrees = 0.0f) {
  ZoneShape z;
  z.row = zone_row(tag);
  z.to_animal = glm::translate(glm::mat4(1.0f), center) *
                glm::rotate(glm::mat4(1.0f), glm::radians(yaw_degrees), glm::vec3(0, 1, 0));
  z.box_min = -size * 0.5f;
  z.box_max = size * 0.5f;
  return z;
}

ZoneShape sphere(const char* tag, glm::vec3 center, float radius) {
  ZoneShape z;
  z.row = zone_row(tag);
  z.sphere = true;
  z.center = center;
  z.radius = radius;
  return z;
}

// A deer-sized animal: the body, the heart and lungs in its chest, the
// head with the brain ahead of it.
std::vector<ZoneShape> deer() {
  return {box("Body", {0, 1, 0}, {0.8f, 1.0f, 2.0f}), sphere("Heart", {0, 0.9f, 0.5f}, 0.15f),
          sphere("Lungs", {0, 1.15f, 0.2f}, 0.25f), sphere("Head", {0, 1.8f, 1.2f}, 0.25f),
          sphere("Brain", {0, 1.85f, 1.2f}, 0.08f)};
}

TEST(ShotEntry, TheLineEntersAtTheFirstSurfaceAndPaysTheOrganBeforeTheHeadBeforeTheBody) {
  struct Case {
    const char* what;
    std::vector<ZoneShape> zones;
    ShotLine line;
    const char* zone;
    glm::vec3 entry;
  };
  const glm::vec3 from_right(-1, 0, 0);
  for (const Case& c : {
           Case{"from the right into the heart: in at the body's flank", deer(), {{0, 0.9f, 0.5f}, from_right},
                "Heart", {0.4f, 0.9f, 0.5f}},
           Case{"the strike inside the heart still enters at the flank", deer(), {{0.05f, 0.9f, 0.5f}, from_right},
                "Heart", {0.4f, 0.9f, 0.5f}},
           Case{"low on the flank, past the organs", deer(), {{0, 0.6f, -0.5f}, from_right}, "Body",
                {0.4f, 0.6f, -0.5f}},
           Case{"head-on into the chest, the heart behind the lungs' edge", deer(),
                {{0, 0.9f, 0.5f}, {0, 0, -1}}, "Heart", {0, 0.9f, 1.0f}},
           Case{"the brain inside the head", deer(), {{0, 1.85f, 1.2f}, from_right}, "Brain",
                {0.25f * 0.995f, 1.85f, 1.2f}},
           Case{"a box turned 45 degrees is entered at its corner", {box("Body", {0, 1, 0}, {1, 1, 1}, 45.0f)},
                {{0, 1, 0}, from_right}, "Body", {0.7071f, 1, 0}},
       }) {
    SCOPED_TRACE(c.what);
    auto e = shot_entry(c.zones, c.line);
    ASSERT_TRUE(e);
    ASSERT_NE(e->zone, nullptr);
    EXPECT_EQ(e->zone->tag, c.zone);
    EXPECT_NEAR(e->point.x, c.entry.x, 0.01f);
    EXPECT_NEAR(e->point.y, c.entry.y, 0.01f);
    EXPECT_NEAR(e->point.z, c.entry.z, 0.01f);
  }
  EXPECT_FALSE(shot_entry(deer(), {{0, 3.0f, 0}, from_right})) << "over the back: no zone";
  EXPECT_FALSE(shot_entry({}, {{0, 1, 0}, from_right}));
}

TEST(SideView, LooksFromTheShootersSideAndFramesTheAnimalInThePicture) {
  ShotGeometry g;
  g.zones = deer();
  const glm::vec3 head(0, 1.8f, 1.2f), tail(0, 1.0f, -1.0f);
  for (float dir_x : {-1.0f, 1.0f}) {
    SCOPED_TRACE(dir_x);
    g.line = ShotLine{{0, 0.9f, 0.5f}, {dir_x, 0, 0}};
    const SideView view(g, 640, 480);
    // A bullet flying towards the animal's right came from its left: seen
    // from there the head is to the right.
    EXPECT_EQ(view.pixel(head).x > view.pixel(tail).x, dir_x > 0.0f);
    EXPECT_LT(view.pixel(head).y, view.pixel(tail).y) << "up is up";
    for (const glm::vec3& p : {head + glm::vec3(0, 0.25f, 0.25f), glm::vec3(0, 0.5f, -1.0f)}) {
      const glm::vec2 px = view.pixel(p);
      EXPECT_GE(px.x, 0.0f);
      EXPECT_LE(px.x, 640.0f);
      EXPECT_GE(px.y, 0.0f);
      EXPECT_LE(px.y, 480.0f);
    }
  }
}

TEST(ShotPicture, MarksTheEntryAndTheLineWhereTheViewPutsThemOverTheBody) {
  ShotGeometry g;
  g.zones = deer();
  // The body as two triangles of its side.
  g.triangles = {{0, 0.5f, -1}, {0, 1.5f, -1}, {0, 1.5f, 1}, {0, 0.5f, -1}, {0, 1.5f, 1}, {0, 0.5f, 1}};
  // A quartering shot from behind the animal's left, down into the heart.
  g.line = ShotLine{{0, 0.9f, 0.5f}, glm::normalize(glm::vec3(1, -0.4f, 1))};
  auto picture = draw_shot_picture(g, 640, 480);
  ASSERT_EQ(picture->width, 640);
  ASSERT_EQ(picture->height, 480);
  ASSERT_EQ(picture->pixels.size(), size_t(640 * 480 * 4));
  auto rgb = [&](glm::vec2 p) {
    const size_t at = (size_t(p.y) * 640 + size_t(p.x)) * 4;
    return glm::ivec3(picture->pixels[at], picture->pixels[at + 1], picture->pixels[at + 2]);
  };
  const SideView view(g, 640, 480);
  auto entry = shot_entry(g.zones, *g.line);
  ASSERT_TRUE(entry);
  EXPECT_NEAR(entry->point.x, -0.4f, 0.01f) << "in at the left flank";
  const glm::vec2 e = view.pixel(entry->point);
  const glm::ivec3 mark = rgb(e);
  EXPECT_GT(mark.r, 200);
  EXPECT_LT(mark.g, 60) << "the entry's red dot";
  // Back along the flight, towards where the shot came from: the trail.
  const glm::vec2 back = e + glm::normalize(view.pixel(entry->point - g.line->dir) - e) * 40.0f;
  const glm::ivec3 trail = rgb(back);
  EXPECT_GT(trail.r, 230);
  EXPECT_GT(trail.g, 210);
  // The body's middle, off every zone outline, is the body's colour, and
  // above the back is the background.
  const glm::ivec3 body = rgb(view.pixel({0, 0.65f, -0.6f}));
  const glm::ivec3 sky = rgb(view.pixel({0, 1.6f, -0.6f}));
  EXPECT_GT(body.r, sky.r + 60);
}

}  // namespace
}  // namespace hs
