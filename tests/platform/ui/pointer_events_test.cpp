// Presses, clicks and drags: which widget the pointer reaches, and what a
// button or slider then runs.
#include "platform/ui/widget_query.h"
#include "tests/platform/ui/ui_fixture.h"

namespace hs::test {
namespace {

using ui_pointer = UiTest;

TEST_F(ui_pointer, AClickRunsOnlyAShownButton) {
  Object& c = canvas("Canvas");
  PushButton& b = button("Play", c, {100, 100}, {200, 80});
  frame();
  click({200, 140});
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"take Play"});

  // Hidden itself, or below a hidden panel: the same click reaches nothing.
  b.object().set_shown(false);
  click({200, 140});
  b.object().set_shown(true);
  c.set_shown(false);
  click({200, 140});
  EXPECT_EQ(recorder->calls.size(), 1u);
  EXPECT_FALSE(pointer->over_widget({200, 140}));
}

TEST_F(ui_pointer, TheTopmostOfOverlappingButtonsTakesTheClick) {
  // Within a canvas the later sibling (and a child over its parent) lies
  // on top; across canvases the higher sort order wins, whatever the
  // scene order.
  Object& high = canvas("High", 5);
  Object& low = canvas("Low", 0);
  button("LowButton", low, {0, 0}, {400, 400});
  PushButton& under = button("Under", high, {100, 100}, {200, 200});
  button("Over", high, {150, 150}, {200, 200});
  button("Child", under.object(), {10, 10}, {30, 30});
  frame();
  const std::vector<std::pair<glm::vec2, std::string>> cases = {
      {{50, 50}, "LowButton"}, {{105, 105}, "Under"}, {{200, 200}, "Over"}, {{125, 125}, "Child"}};
  for (auto& [at, expected] : cases) {
    recorder->calls.clear();
    click(at);
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"take " + expected}) << at.x << "," << at.y;
  }
}

TEST_F(ui_pointer, ANonInteractableButtonSwallowsTheClick) {
  Object& c = canvas("Canvas");
  button("Behind", c, {0, 0}, {400, 400});
  PushButton& locked = button("Locked", c, {100, 100}, {100, 100});
  locked.set_interactable(false);
  frame();
  click({150, 150});
  EXPECT_TRUE(recorder->calls.empty());
  EXPECT_EQ(widget_interactable(locked.object()), std::optional<bool>(false));
  // Pressed by code it does nothing either; made interactable it works.
  EXPECT_FALSE(locked.click());
  locked.set_interactable(true);
  click({150, 150});
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"take Locked"});
}

TEST_F(ui_pointer, APlainImageBlocksWhatIsUnderItAndALabelDoesNot) {
  Object& c = canvas("Canvas");
  PushButton& b = button("Under", c, {0, 0}, {300, 300});
  Object& label = widget("Label", b.object(), {0, 0}, {300, 300});
  label.add<TextLabel>().set_text("PLAY");
  frame();
  click({20, 20});  // through the label, onto its button
  EXPECT_EQ(recorder->calls.size(), 1u);
  Object& cover = widget("Cover", c, {0, 0}, {100, 100});
  cover.add<WidgetImage>();
  frame();
  click({20, 20});
  EXPECT_EQ(recorder->calls.size(), 1u);
  cover.get<WidgetImage>()->set_raycast_target(false);
  frame();
  click({20, 20});
  EXPECT_EQ(recorder->calls.size(), 2u);
}

TEST_F(ui_pointer, AReleaseAwayFromThePressedButtonIsNoClick) {
  Object& c = canvas("Canvas");
  button("A", c, {0, 0}, {100, 100});
  button("B", c, {200, 0}, {100, 100});
  frame();
  press({50, 50});
  frame();
  release({250, 50});
  frame();
  EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(ui_pointer, MouseAndFingersClickAndReportBeingOverAWidget) {
  Object& c = canvas("Canvas");
  button("Fire", c, {0, 0}, {100, 100});
  frame();
  // The mouse: press and release in two frames.
  input->set_pointer({50, 50});
  input->tap_button(MouseButton::Left);
  frame(2);
  EXPECT_EQ(recorder->calls.size(), 1u);
  EXPECT_TRUE(pointer->pointer_over_widget());
  input->set_pointer({500, 500});
  frame();
  EXPECT_FALSE(pointer->pointer_over_widget());
  // A pointer captured for looking clicks nothing.
  input->want_pointer_capture(true);
  input->set_pointer_captured(true);
  input->set_pointer({50, 50});
  input->tap_button(MouseButton::Left);
  frame(2);
  EXPECT_EQ(recorder->calls.size(), 1u);
  EXPECT_FALSE(pointer->pointer_over_widget());
  input->want_pointer_capture(false);

  // A finger down on the button counts as over a widget until it lifts,
  // even when it slides off; a finger elsewhere does not.
  input->touch_down(7, {20, 20});
  input->touch_down(8, {600, 400});
  frame();
  EXPECT_TRUE(pointer->touch_over_widget(7));
  EXPECT_FALSE(pointer->touch_over_widget(8));
  input->touch_move(7, {40, 40});
  frame();
  input->touch_up(7, {40, 40});
  input->touch_up(8, {600, 400});
  frame();
  EXPECT_TRUE(pointer->touch_over_widget(7));
  EXPECT_EQ(recorder->calls.size(), 2u);
  frame();
  EXPECT_FALSE(pointer->touch_over_widget(7));
}

TEST_F(ui_pointer, AWholeNumberSliderOnlyTakesWholeValues) {
  Object& c = canvas("Canvas");
  Object& track = widget("Quality", c, {100, 100}, {500, 40});
  track.add<WidgetImage>();
  Object& fill = widget("Fill", track, {0, 0}, {0, 0});
  fill.get<WidgetRect>()->stretch();
  auto& s = track.add<ValueSlider>();
  s.set_range(0, 5);
  s.set_whole_numbers(true);
  s.set_fill(&fill);
  s.add_binding(recorder->object(), "CallRecorder", "take");
  frame();

  // Dragged with the mouse from x = 150 (0.1 of the way: 0.5 rounds to a
  // whole 1... of a 0..5 range) along the track; every value is whole.
  input->set_pointer({150, 120});
  input->press_button(MouseButton::Left);
  frame();
  for (float x : {170.0f, 260.0f, 333.0f, 480.0f, 590.0f, 800.0f}) {
    input->set_pointer({x, 130});
    frame();
  }
  input->release_button(MouseButton::Left);
  frame();
  ASSERT_FALSE(recorder->values.empty());
  for (float v : recorder->values) EXPECT_EQ(v, std::round(v)) << v;
  EXPECT_EQ(s.value(), 5.0f);  // dragged past the end
  EXPECT_EQ(recorder->values.front(), 1.0f);
  EXPECT_EQ(recorder->values.back(), 5.0f);

  // Set from code: rounded and clamped, bindings run once per change.
  const std::vector<std::pair<float, float>> sets = {{2.6f, 3.0f}, {2.4f, 2.0f}, {-4.0f, 0.0f}, {9.0f, 5.0f}};
  for (auto [in, out] : sets) {
    s.set_value(in);
    EXPECT_EQ(s.value(), out) << in;
    EXPECT_EQ(recorder->values.back(), out) << in;
  }
  const size_t n = recorder->values.size();
  s.set_value(5.2f);  // rounds to the value it has: no change, no call
  EXPECT_EQ(recorder->values.size(), n);
  // The fill child follows the value.
  s.set_value(2.0f);
  frame();
  EXPECT_FLOAT_EQ(widget_screen_rect(fill).max.x, 100.0f + 500.0f * 2.0f / 5.0f);
  EXPECT_EQ(widget_value(track), std::optional<float>(2.0f));
}

TEST_F(ui_pointer, ANonInteractableSliderHoldsItsValue) {
  Object& c = canvas("Canvas");
  Object& track = widget("Track", c, {0, 0}, {100, 20});
  track.add<WidgetImage>();
  auto& s = track.add<ValueSlider>();
  s.set_interactable(false);
  frame();
  click({90, 10});
  EXPECT_EQ(s.value(), 0.0f);
  s.set_interactable(true);
  click({90, 10});
  EXPECT_NEAR(s.value(), 0.9f, 1e-5f);
}

TEST_F(ui_pointer, ButtonStatesTintTheirImage) {
  Object& c = canvas("Canvas");
  PushButton& b = button("B", c, {0, 0}, {100, 100});
  b.object().get<WidgetImage>()->set_color({0.5f, 1.0f, 1.0f, 1.0f});
  b.set_state_color(ButtonState::Pressed, {0.5f, 0.5f, 0.5f, 1.0f});
  b.set_state_color(ButtonState::Disabled, {1.0f, 1.0f, 1.0f, 0.25f});
  input->set_pointer({500, 500});
  frame();
  ASSERT_EQ(draw->screen().size(), 1u);
  EXPECT_EQ(draw->screen()[0].color, glm::vec4(0.5f, 1.0f, 1.0f, 1.0f));
  press({50, 50});
  frame();
  EXPECT_EQ(b.state(), ButtonState::Pressed);
  EXPECT_EQ(draw->screen()[0].color, glm::vec4(0.25f, 0.5f, 0.5f, 1.0f));
  release({50, 50});
  b.set_interactable(false);
  frame();
  EXPECT_EQ(draw->screen()[0].color, glm::vec4(0.5f, 1.0f, 1.0f, 0.25f));
  // The colour a query reads is the authored one.
  EXPECT_EQ(widget_color(b.object()), std::optional<glm::vec4>(glm::vec4(0.5f, 1.0f, 1.0f, 1.0f)));
}

TEST_F(ui_pointer, ABindingWithAMissingTargetIsReportedOnceAndTheRestRun) {
  Object& c = canvas("Canvas");
  PushButton& b = button("B", c, {0, 0}, {100, 100});
  Object& gone = engine.create_object("Gone");
  gone.add<CallRecorder>();
  b.on_click().insert(b.on_click().begin(), OperationBinding{Ref<Object>(&gone), "CallRecorder", "press", {}});
  b.add_binding(recorder->object(), "CallRecorder", "nothing_by_this_name");
  engine.destroy(gone);
  frame();
  engine.events().drain();
  click({50, 50});
  click({50, 50});
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"take B", "take B"}));
  std::vector<std::string> lines;
  for (const GameEvent& e : engine.events().drain())
    if (e.kind == "log") lines.push_back(e.value);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("Canvas/B"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("no target"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("nothing_by_this_name"), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace hs::test
