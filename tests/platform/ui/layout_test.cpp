// Canvas scaling and widget rectangles through the hierarchy.
#include "platform/ui/widget_query.h"
#include "platform/ui/widget_tree.h"
#include "tests/platform/ui/ui_fixture.h"

namespace hs::test {
namespace {

using ui_layout = UiTest;

void expect_box(const ScreenBox& b, glm::vec2 min, glm::vec2 max, const std::string& what) {
  EXPECT_NEAR(b.min.x, min.x, 1e-3f) << what;
  EXPECT_NEAR(b.min.y, min.y, 1e-3f) << what;
  EXPECT_NEAR(b.max.x, max.x, 1e-3f) << what;
  EXPECT_NEAR(b.max.y, max.y, 1e-3f) << what;
}

TEST(ui_canvas, ScaleFollowsTheReferenceResolution) {
  struct Case {
    glm::vec2 screen;
    float match;
    float scale;
  };
  const std::vector<Case> cases = {
      {{1280, 720}, 0.0f, 2.0f / 3.0f},  // same aspect: any match
      {{1280, 720}, 1.0f, 2.0f / 3.0f},
      {{960, 1080}, 0.0f, 0.5f},             // width only
      {{960, 1080}, 1.0f, 1.0f},             // height only
      {{960, 1080}, 0.5f, std::sqrt(0.5f)},  // halfway, in log space
      {{0, 0}, 0.5f, 1.0f},                  // no screen yet: one pixel a unit
  };
  Engine engine;
  engine.open_empty_scene();
  auto& root = engine.create_object("Canvas").add<ScreenRoot>();
  root.set_scaling(ScreenScaling::Reference);
  root.set_reference_size({1920, 1080});
  for (const Case& c : cases) {
    root.set_match(c.match);
    EXPECT_NEAR(root.scale_for(c.screen), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
  root.set_scaling(ScreenScaling::Constant);
  root.set_scale_factor(2.0f);
  EXPECT_EQ(root.scale_for({1280, 720}), 2.0f);
  root.set_scale_factor(0.0f);
  EXPECT_EQ(root.scale_for({1280, 720}), 1.0f);
}

TEST_F(ui_layout, ACanvasFrom1920x1080PlacesAnchoredWidgetsOn1280x720) {
  ASSERT_EQ(draw->screen_size(), glm::ivec2(1280, 720));
  Object& c = canvas("Canvas");
  auto& root = *c.get<ScreenRoot>();
  root.set_scaling(ScreenScaling::Reference);
  root.set_reference_size({1920, 1080});
  root.set_match(0.5f);
  // Bottom-right corner, 40 and 20 units in from the edges, 300x150.
  Object& corner = engine.create_object("Corner", &c);
  corner.add<WidgetRect>().place({1, 1}, {1, 1}, {-40, -20}, {300, 150});
  // Centred, 600x200, 100 units above the middle.
  Object& centre = engine.create_object("Centre", &c);
  centre.add<WidgetRect>().place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -100}, {600, 200});
  // A bar stretched across the top, 30 units margins, 90 tall.
  Object& bar = engine.create_object("Bar", &c);
  auto& br = bar.add<WidgetRect>();
  br.set_anchors({0, 0}, {1, 0});
  br.set_pivot({0.5f, 0});
  br.set_size({-60, 90});
  br.set_position({0, 30});
  // A child of the bar filling its left half, inset 10 units.
  Object& half = engine.create_object("Half", &bar);
  auto& hr = half.add<WidgetRect>();
  hr.set_anchors({0, 0}, {0.5f, 1});
  hr.set_size({0, 0});
  hr.set_offsets({10, 10}, {-10, -10});
  const float k = 2.0f / 3.0f;
  expect_box(widget_screen_rect(corner), {1280 - 340 * k, 720 - 170 * k}, {1280 - 40 * k, 720 - 20 * k}, "corner");
  expect_box(widget_screen_rect(centre), {640 - 300 * k, 360 - 200 * k}, {640 + 300 * k, 360}, "centre");
  expect_box(widget_screen_rect(bar), {20, 20}, {1260, 80}, "bar");
  expect_box(widget_screen_rect(half), {20 + 10 * k, 20 + 10 * k}, {640 - 10 * k, 80 - 10 * k}, "half");

  // A bigger window moves them with it.
  draw->set_screen_size({1920, 1080});
  expect_box(widget_screen_rect(corner), {1920 - 340, 1080 - 170}, {1880, 1060}, "corner at 1920x1080");

  // The painter and the pointer see the same rectangles, in draw order.
  const auto nodes = collect_widgets(engine, {1280, 720});
  std::vector<std::string> order;
  for (auto& n : nodes) order.push_back(n.object->name());
  EXPECT_EQ(order, (std::vector<std::string>{"Canvas", "Corner", "Centre", "Bar", "Half"}));
}

TEST_F(ui_layout, ObjectsWithoutARectFillTheirParentAndHiddenOnesAreLeftOut) {
  Object& c = canvas("Canvas");
  Object& panel = widget("Panel", c, {100, 50}, {400, 300});
  Object& group = engine.create_object("Group", &panel);  // no rectangle of its own
  Object& leaf = widget("Leaf", group, {10, 10}, {20, 20});
  expect_box(widget_screen_rect(group), {100, 50}, {500, 350}, "group");
  expect_box(widget_screen_rect(leaf), {110, 60}, {130, 80}, "leaf");
  group.set_shown(false);
  EXPECT_EQ(collect_widgets(engine, {1280, 720}).size(), 2u);
  // A hidden widget still reports where it would be.
  expect_box(widget_screen_rect(leaf), {110, 60}, {130, 80}, "hidden leaf");
  // Outside any canvas nothing is a widget.
  Object& loose = engine.create_object("Loose");
  loose.add<WidgetRect>();
  EXPECT_FALSE(is_widget(loose));
  EXPECT_TRUE(is_widget(leaf));
  // Offsets that turn a rectangle inside out leave an empty one.
  leaf.get<WidgetRect>()->set_offsets({30, 0}, {-30, 0});
  EXPECT_EQ(widget_screen_rect(leaf).size().x, 0.0f);
}

TEST_F(ui_layout, AClippingWidgetCutsWhatLiesBelowItForTheEyeAndThePointer) {
  Object& c = canvas("Canvas");
  Object& list = widget("List", c, {100, 100}, {200, 100});
  list.get<WidgetRect>()->set_clip_children(true);
  Object& row = widget("Row", list, {0, 80}, {200, 60});  // half out of the list
  row.add<WidgetImage>();
  auto& b = row.add<PushButton>();
  b.add_binding(recorder->object(), "CallRecorder", "press");
  frame();
  ASSERT_EQ(draw->screen().size(), 1u);
  const ScreenQuad& q = draw->screen()[0];
  EXPECT_TRUE(q.clip);
  EXPECT_EQ(q.clip_min, glm::vec2(100, 100));
  EXPECT_EQ(q.clip_max, glm::vec2(300, 200));
  EXPECT_EQ(q.max, glm::vec2(300, 240));  // the rectangle itself is not cut
  click({150, 220});                      // on the row, outside the list
  EXPECT_TRUE(recorder->calls.empty());
  click({150, 190});
  EXPECT_EQ(recorder->calls.size(), 1u);
}

}  // namespace
}  // namespace hs::test
