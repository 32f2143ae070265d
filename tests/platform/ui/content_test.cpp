// Scene files declare every widget class by name; bindings reach scene
// components through the class registry; images hand their shape and fill
// to the renderer; queries read what the automation runner watches.
#include "platform/core/scene_file.h"
#include "platform/ui/ui_classes.h"
#include "platform/ui/widget_query.h"
#include "tests/platform/core/content_dir.h"
#include "tests/platform/ui/ui_fixture.h"

namespace hs::test {
namespace {

using ui_content = UiTest;

// Runs widget content through the scene loader instead of building objects in code. A test passes
// the JSON of its objects to open(), which wraps it in a scene file, starts an engine on the
// directory and returns the load error. Tests then look objects up by path and press them with
// click().
class SceneFileTest : public ::testing::Test {
 protected:
  SceneFileTest() {
    // Writing the placeholder first puts a file at the copy's destination, which is why the copy
    // must be told to overwrite: by default std::filesystem::copy_file treats an existing
    // destination as an error.
    dir.write("fonts/DejaVuSans.ttf", "");  // replaced below by the shipped font
    std::filesystem::copy_file(std::filesystem::path(HS_SOURCE_DIR) / "content/fonts/DejaVuSans.ttf",
                               dir.root() / "fonts/DejaVuSans.ttf", std::filesystem::copy_options::overwrite_existing);
  }

  // Returns an empty string on success and the loader's message otherwise. The objects text goes
  // between the brackets of a JSON array, so several objects need commas between them. Each call
  // replaces the engine, so any Object or component pointer from an earlier call dangles
  // afterwards.
  std::string open(const std::string& objects) {
    dir.write("scenes.json", R"({"scenes": [{"index": 0, "name": "Menu", "file": "menu.json"}]})");
    dir.write("menu.json", R"({"objects": [)" + objects + "]}");
    engine = std::make_unique<Engine>(EngineConfig{dir.root(), 1});
    // Component types are named by strings in the JSON, so both the widget classes and the
    // recorder are registered before the scene is opened.
    register_ui_classes(engine->classes());
    register_class<CallRecorder>(engine->classes());
    engine->events().set_echo(false);
    if (auto e = engine->scene_table().load(dir.root() / "scenes.json"); !e.empty()) return e;
    engine->add_service(std::make_unique<InputState>());
    engine->add_service(std::make_unique<FrameDrawData>());
    add_ui_services(*engine);
    return engine->open_scene_now("Menu");
  }

  // Aims at the centre of the widget's current screen rectangle, then presses in one frame and
  // releases in the next. begin_frame() comes before run_frame() each time so that the frame sees
  // the new button state. A widget covering that centre would take the click instead.
  void click(Object& o) {
    const glm::vec2 at = widget_screen_rect(o).centre();
    InputState& in = *engine->service<InputState>();
    in.set_pointer(at);
    in.press_button(MouseButton::Left);
    in.begin_frame();
    engine->run_frame(kFrame);
    in.release_button(MouseButton::Left);
    in.begin_frame();
    engine->run_frame(kFrame);
  }

  // Declared before the engine so that it is destroyed after it: members go in reverse order, and
  // the engine's content root is this directory.
  ContentDir dir;
  std::unique_ptr<Engine> engine;
};

using ui_scene_file = SceneFileTest;

TEST_F(ui_scene_file, ASceneDeclaresWidgetsAndBindsThemToOperations) {
  ASSERT_EQ(open(R"(
    {"name": "Menu", "components": [{"type": "CallRecorder"}]},
    {"name": "Canvas", "components": [{"type": "ScreenRoot", "scaling": "reference", "reference_size": [1920, 1080],
                                       "match": 0.5, "sort_order": 2}],
     "children": [
      {"name": "Play", "components": [
         {"type": "WidgetRect", "anchor_min": [0.5, 0.5], "anchor_max": [0.5, 0.5], "size": [300, 120]},
         {"type": "WidgetImage", "color": "#3080FF", "shape": "rounded_rect", "shape_param": 12},
         {"type": "PushButton", "pressed_color": [0.5, 0.5, 0.5],
          "on_click": [{"target": "Menu", "component": "CallRecorder", "operation": "press"},
                       {"target": "Menu", "component": "CallRecorder", "operation": "take", "argument": 3}]}],
       "children": [{"name": "Label", "components": [
         {"type": "TextLabel", "text": "PLAY", "font_size": 48, "align": "center", "valign": "middle",
          "color": [1, 1, 0, 1]}]}]},
      {"name": "Quality", "components": [
         {"type": "WidgetRect", "anchor_min": [0, 1], "anchor_max": [1, 1], "pivot": [0.5, 1], "size": [-200, 40]},
         {"type": "WidgetImage", "fill_method": "horizontal", "fill_amount": 0.25},
         {"type": "ValueSlider", "min": 0, "max": 5, "value": 2.4, "whole_numbers": true, "direction": "left_to_right",
          "on_value_changed": [{"target": "Menu", "component": "CallRecorder", "operation": "take"}]}]}
     ]}
  )"),
            "");
  Object* play = engine->find("Canvas/Play");
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(is_widget(*play));
  EXPECT_EQ(widget_text(*engine->find("Canvas/Play/Label")), std::optional<std::string>("PLAY"));
  EXPECT_EQ(widget_color(*engine->find("Canvas/Play/Label")), std::optional<glm::vec4>(glm::vec4(1, 1, 0, 1)));
  EXPECT_EQ(widget_interactable(*play), std::optional<bool>(true));
  // The authored 2.4 is rounded to 2 while loading, before any pointer touches the slider.
  EXPECT_EQ(widget_value(*engine->find("Canvas/Quality")), std::optional<float>(2.0f));  // whole on load
  EXPECT_EQ(widget_fill(*engine->find("Canvas/Quality")), std::optional<float>(0.25f));
  EXPECT_EQ(widget_fill(*play), std::nullopt);  // not a fill image
  // The 1920x1080 reference on a 1280x720 screen gives a scale of 2/3, so 300x120 units become
  // 200x80 pixels around the centre (640, 360): left edge 540, bottom edge 400.
  const ScreenBox box = widget_screen_rect(*play);
  EXPECT_NEAR(box.min.x, 640 - 100, 1e-3f);
  EXPECT_NEAR(box.max.y, 360 + 40, 1e-3f);

  click(*play);
  auto* rec = engine->find("Menu")->get<CallRecorder>();
  // Both bindings of the one click ran, in the order they are listed, and the second received its
  // authored argument.
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"press", "take 3"}));
  // The slider's binding runs with the new value.
  click(*engine->find("Canvas/Quality"));  // the centre: 2.5 rounds to 3
  // The button's "take 3" recorded the first value and the slider the second. The count matters
  // because both are 3: without it the next check could pass on the button's value alone.
  ASSERT_EQ(rec->values.size(), 2u);
  EXPECT_EQ(rec->values.back(), 3.0f);

  // The painter hands the shapes and the fill over as authored.
  auto& quads = engine->service<FrameDrawData>()->screen();
  // At least one quad each for the button image, its label and the slider image. Drawing follows
  // the hierarchy, so the button's image is first and the slider's, a later sibling, is last.
  ASSERT_GE(quads.size(), 3u);
  EXPECT_EQ(quads[0].shape, ScreenShape::RoundedRect);
  // The shape parameter is scaled with the canvas: 12 units times 2/3 is 8 pixels.
  EXPECT_NEAR(quads[0].shape_param, 12.0f * 2.0f / 3.0f, 1e-4f);
  EXPECT_EQ(quads.back().fill, ScreenFill::Horizontal);
  EXPECT_EQ(quads.back().fill_amount, 0.25f);
}

TEST_F(ui_scene_file, AnObjectArgumentFollowsEachCopyOfItsTemplate) {
  dir.write("templates/panel.json", R"({"name": "Panel", "components": [{"type": "CallRecorder"}],
    "children": [{"name": "Infra"},
      {"name": "Switch", "components": [{"type": "WidgetRect", "size": [100, 50]}, {"type": "WidgetImage"},
        {"type": "PushButton", "on_click": [
          {"target": "Panel", "component": "CallRecorder", "operation": "show", "argument": {"object": "Panel/Infra"}},
          {"target": "Panel", "component": "CallRecorder", "operation": "Missing"}]}]},
      {"name": "Other", "components": [{"type": "PushButton", "on_click": [
          {"target": "Panel", "component": "CallRecorder", "operation": "Missing"}]}]}]})");
  // The template is loaded through the engine that open() creates, so a scene has to be opened
  // first, even one holding just a canvas.
  ASSERT_EQ(open(R"({"name": "Canvas", "components": [{"type": "ScreenRoot"}]})"), "");
  Object* proto = engine->load_template("templates/panel.json");
  ASSERT_NE(proto, nullptr) << engine->last_template_error();
  // Two bindings name the same missing operation: one report, at load, with the path.
  std::vector<std::string> reports;
  for (const GameEvent& e : engine->events().drain())
    if (e.value.find("'Missing'") != std::string::npos) reports.push_back(e.value);
  // A missing operation is reported but does not stop the template from loading, unlike the
  // unknown target in the bad content test below.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("CallRecorder has no operation 'Missing'"), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("Panel/"), std::string::npos) << reports[0];

  Object* canvas = engine->find("Canvas");
  Object& left = engine->copy(*proto, canvas);
  Object& right = engine->copy(*proto, canvas);
  // Moves the two 100 unit wide switches 600 units apart. Left in the same place, the later copy
  // would lie on top and take both clicks.
  left.find_path("Switch")->get<WidgetRect>()->set_position({-300, 0});
  right.find_path("Switch")->get<WidgetRect>()->set_position({300, 0});
  for (Object* panel : {&left, &right}) {
    click(*panel->find_path("Switch"));
    auto* rec = panel->get<CallRecorder>();
    // The switch's second binding names the missing operation, so "show" is the one call recorded.
    // Each copy has its own recorder, and the exact match also proves that clicking one copy does
    // not reach the other.
    ASSERT_EQ(rec->calls, std::vector<std::string>{"show"});
    EXPECT_EQ(rec->shown, panel->find_path("Infra")) << "the argument points into its own copy";
  }
  // The template's own recorder stays untouched, so the copies' bindings were redirected to the
  // copies and not left pointing at the original.
  EXPECT_EQ(proto->get<CallRecorder>()->shown, nullptr);
}

TEST_F(ui_scene_file, BadWidgetContentNamesTheFieldAndLoadsNothing) {
  // Each pair is a component and the text its error must contain: a bad shape name, a malformed
  // colour, a target that is not in the scene, a missing "operation" key and an unknown "when"
  // key.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"type": "WidgetImage", "shape": "star"})", "star"},
      {R"({"type": "TextLabel", "color": "#12"})", "#12"},
      {R"({"type": "PushButton", "on_click": [{"target": "Nowhere", "component": "X", "operation": "y"}]})", "Nowhere"},
      {R"({"type": "PushButton", "on_click": [{"target": null, "component": "X"}]})", "operation"},
      {R"({"type": "PushButton", "on_click": [{"target": null, "component": "X", "operation": "y", "when": 1}]})",
       "when"},
  };
  for (auto& [component, expected] : cases) {
    const std::string err = open(R"({"name": "Canvas", "components": [{"type": "ScreenRoot"}],
                                     "children": [{"name": "W", "components": [)" +
                                 component + "]}]}");
    EXPECT_NE(err.find(expected), std::string::npos) << component << " -> " << err;
    // The message must also give the path of the faulty object, so that the author can find it in
    // a large scene.
    EXPECT_NE(err.find("Canvas/W"), std::string::npos) << err;
    // The canvas itself is valid, yet it must be absent too: one bad component rejects the whole
    // scene, not just its own object.
    EXPECT_EQ(engine->find("Canvas"), nullptr);
  }
}

TEST_F(ui_content, FillImagesGoToTheRendererClampedAndAsAuthored) {
  Object& c = canvas("Canvas");
  auto& bar = widget("Bar", c, {0, 0}, {200, 20}).add<WidgetImage>();
  bar.set_fill_method(FillMethod::Radial);
  bar.set_fill_origin(2);
  bar.set_fill_clockwise(false);
  // Pairs of amount set and amount expected. NaN needs its own case because it compares false with
  // both limits, so a plain clamp would let it through; here it must become an empty fill.
  const std::vector<std::pair<float, float>> amounts = {{0.5f, 0.5f}, {1.7f, 1.0f}, {-0.2f, 0.0f}, {NAN, 0.0f}};
  for (auto [in, out] : amounts) {
    bar.set_fill_amount(in);
    frame();
    ASSERT_EQ(draw->screen().size(), 1u);
    // Fetched again after every frame, since the quad belongs to the draw data that the frame has
    // just filled.
    const ScreenQuad& q = draw->screen()[0];
    EXPECT_EQ(q.fill, ScreenFill::Radial);
    EXPECT_EQ(q.fill_amount, out) << in;
    EXPECT_EQ(q.fill_origin, 2);
    EXPECT_FALSE(q.fill_clockwise);
    // The query agrees with the renderer: it reports the clamped amount, 1 for 1.7, and not the
    // number that was passed in.
    EXPECT_EQ(widget_fill(bar.object()), std::optional<float>(out));
  }
}

}  // namespace
}  // namespace hs::test
