// Real frames drawn by the GL backend under a virtual display, checked by
// their pixels. Unlit materials keep the expected colours exact.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/camera_visibility.h"
#include "platform/render/color_filter.h"
#include "platform/render/focus_blur.h"
#include "platform/render/frame_draw_data.h"
#include "platform/render/image_file.h"
#include "platform/render/mesh_visual.h"
#include "platform/render/renderer.h"
#include "platform/render/testing/render_test_display.h"
#include "platform/render/view_camera.h"
#include "platform/render/window.h"

namespace hs {
namespace {

constexpr int kW = 160, kH = 120;

std::shared_ptr<Material> unlit(const glm::vec4& c) {
  auto m = std::make_shared<Material>();
  m->color = c;
  m->unlit = true;
  return m;
}

class RenderGl : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.events().set_echo(false);
    engine.open_empty_scene("Render");
    if (std::string why = gl.open(kW, kH); !why.empty()) {
      if (gl.display_missing()) GTEST_SKIP() << why;
      FAIL() << why;
    }
    draw_data = engine.service<FrameDrawData>();
  }

  ViewCamera& camera(const std::string& name, CameraClear clear = CameraClear::Color,
                     const glm::vec4& colour = {0, 0, 1, 1}) {
    Object& o = engine.create_object(name);
    auto& c = o.add<ViewCamera>();
    c.set_clear(clear);
    c.set_clear_color(colour);
    return c;
  }

  MeshVisual& box(const std::string& name, const glm::vec3& at, std::shared_ptr<Material> m,
                  const glm::vec3& size = glm::vec3(1.0f), int layer = 0) {
    Object& o = engine.create_object(name);
    o.set_layer(layer);
    o.transform().set_position(at);
    auto& v = o.add<MeshVisual>();
    v.set_primitive(MeshShape::Box, {size, 0.5f, 1.0f});
    v.set_material(std::move(m));
    return v;
  }

  static void expect_colour(const glm::vec4& got, const glm::vec4& want, float tolerance, const std::string& what) {
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(got[i], want[i], tolerance) << what << " channel " << i << ": (" << got.r << ", " << got.g << ", "
                                              << got.b << ")";
  }

  Engine engine;
  RenderHarness gl{engine};
  FrameDrawData* draw_data = nullptr;
};

using render_gl = RenderGl;

TEST_F(render_gl, ARedBoxInFrontOfTheCamera) {
  camera("Cam");
  box("Box", {0, 0, 5}, unlit({1, 0, 0, 1}));
  const Pixels shot = gl.run();
  ASSERT_EQ(shot.width, kW);
  ASSERT_EQ(shot.height, kH);
  EXPECT_EQ(shot.at(kW / 2, kH / 2), glm::u8vec4(255, 0, 0, 255));
  EXPECT_EQ(shot.at(2, 2), glm::u8vec4(0, 0, 255, 255)) << "the clear colour around it";
  // A 1 m box 5 m ahead at 60 degrees spans about 0.173 of the view's height.
  int rows = 0;
  for (int y = 0; y < kH; ++y) rows += shot.at(kW / 2, y) == glm::u8vec4(255, 0, 0, 255);
  EXPECT_NEAR(rows, 0.1732 * kH * 1.07, 3) << "front face plus a sliver of perspective";
  // The window's size reached the screen layer's layout.
  EXPECT_EQ(draw_data->screen_size(), glm::ivec2(kW, kH));
  // A screenshot file holds the same pixels.
  const auto png = std::filesystem::temp_directory_path() / ("hs-shot-" + std::to_string(::getpid()) + ".png");
  ASSERT_EQ(gl.renderer().save_screenshot(png), "");
  ScreenImage back;
  ASSERT_EQ(read_image(png, back), "");
  std::filesystem::remove(png);
  EXPECT_EQ(back.width, kW);
  EXPECT_EQ(back.pixels, shot.rgba);
}

// Back faces are culled, so a primitive wound the wrong way would show its
// far side: behind a wall through its middle, where the wall hides it.
TEST_F(render_gl, EveryPrimitiveShowsItsFrontFromEverySide) {
  camera("Cam", CameraClear::Color, {0, 0, 0, 1});
  auto wall_material = unlit({0, 1, 0, 1});
  wall_material->double_sided = true;
  Object& wall = engine.create_object("Wall");
  wall.transform().set_position({0, 0, 5});
  wall.transform().set_euler({90, 0, 0});
  auto& wv = wall.add<MeshVisual>();
  wv.set_primitive(MeshShape::Plane, {{4, 1, 4}, 0.5f, 1.0f});
  wv.set_material(wall_material);
  Object& o = engine.create_object("Shape");
  o.transform().set_position({0, 0, 5});
  auto& v = o.add<MeshVisual>();
  v.set_material(unlit({1, 0, 0, 1}));
  const MeshShape shapes[] = {MeshShape::Box, MeshShape::Sphere, MeshShape::Capsule, MeshShape::Cylinder,
                              MeshShape::Cone};
  const glm::vec3 turns[] = {{0, 0, 0}, {0, 90, 0}, {0, 180, 0}, {0, 270, 0}, {90, 0, 0}, {-90, 0, 0}};
  for (MeshShape shape : shapes)
    for (const glm::vec3& turn : turns) {
      SCOPED_TRACE(std::string(primitive_name(PrimitiveKind(int(shape)))) + " turned " + std::to_string(turn.x) +
                   ", " + std::to_string(turn.y));
      v.set_primitive(shape, {{1, 1, 1}, 0.5f, 1.0f});
      o.transform().set_euler(turn);
      EXPECT_EQ(gl.run().at(kW / 2, kH / 2), glm::u8vec4(255, 0, 0, 255));
    }
  // A plane shows its top; its underside only with a double-sided material.
  wall.get<MeshVisual>()->set_shown(false);
  v.set_primitive(MeshShape::Plane, {{2, 1, 2}, 0.5f, 1.0f});
  o.transform().set_euler({-90, 0, 0});  // top towards the camera
  EXPECT_EQ(gl.run().at(kW / 2, kH / 2), glm::u8vec4(255, 0, 0, 255));
  o.transform().set_euler({90, 0, 0});
  EXPECT_EQ(gl.run().at(kW / 2, kH / 2), glm::u8vec4(0, 0, 0, 255)) << "one-sided from below";
  v.material()->double_sided = true;
  EXPECT_EQ(gl.run().at(kW / 2, kH / 2), glm::u8vec4(255, 0, 0, 255)) << "double-sided";
}

TEST_F(render_gl, TheQualityLevelScalesThe3dAtOnceAndLeavesWidgetsSharp) {
  camera("Cam", CameraClear::Color, {0, 0, 0, 1});
  box("Box", {0.3f, 0.1f, 5}, unlit({1, 0, 0, 1}));
  // Pixels on a row across the box's edges that are neither box nor clear:
  // a stretched picture blends its edges.
  auto blended = [](const Pixels& p, int y) {
    int n = 0;
    for (int x = 0; x < kW; ++x) {
      const glm::u8vec4 c = p.at(x, y);
      n += c != glm::u8vec4(255, 0, 0, 255) && c != glm::u8vec4(0, 0, 0, 255);
    }
    return n;
  };
  auto with_widget = [&] {
    engine.run_frame(1.0 / 60.0);
    ScreenQuad q;
    q.min = {10, 10};
    q.max = {31, 25};
    q.color = {1, 1, 1, 1};
    draw_data->screen().push_back(q);
    return gl.draw();
  };
  engine.set_quality_level(4);
  const Pixels full = with_widget();
  EXPECT_EQ(gl.renderer().quality().render_scale, 1.0f);
  EXPECT_EQ(blended(full, kH / 2), 0);
  engine.set_quality_level(0);
  const Pixels low = with_widget();
  EXPECT_LT(gl.renderer().quality().render_scale, 1.0f);
  EXPECT_GT(blended(low, kH / 2), 0) << "the 3D is drawn smaller and stretched";
  EXPECT_EQ(low.at(kW / 2, kH / 2), glm::u8vec4(255, 0, 0, 255));
  // The widget keeps its exact pixels.
  for (const Pixels* p : {&full, &low}) {
    EXPECT_EQ(p->at(10, 17), glm::u8vec4(255, 255, 255, 255));
    EXPECT_EQ(p->at(30, 17), glm::u8vec4(255, 255, 255, 255));
    EXPECT_EQ(p->at(9, 17), glm::u8vec4(0, 0, 0, 255));
    EXPECT_EQ(p->at(31, 17), glm::u8vec4(0, 0, 0, 255));
  }
}

// The windowed game puts the frame before on screen from the hook: after
// this frame's 3D has gone to the GL (so that the rasteriser works on it
// meanwhile), before anything is drawn into the window's buffer, once.
TEST_F(render_gl, TheFrameBeforeIsShownOnceBeforeTheWindowIsDrawnInto) {
  ViewCamera& cam = camera("Cam", CameraClear::Color, {1, 0, 0, 1});
  auto window_centre = [] {
    glm::u8vec4 c{0};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(kW / 2, kH / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &c);
    return c;
  };
  const glm::u8vec4 red(255, 0, 0, 255), green(0, 255, 0, 255);
  // At full scale as below it, the 3D has a target of its own and is drawn
  // before the hook.
  for (int quality : {4, 2}) {
    SCOPED_TRACE("quality " + std::to_string(quality));
    engine.set_quality_level(quality);
    cam.set_clear_color({1, 0, 0, 1});
    gl.run();
    engine.run_frame(1.0 / 60.0);
    cam.set_clear_color({0, 1, 0, 1});
    int calls = 0;
    glm::u8vec4 seen{0};
    GLint bound = -1;
    gl.renderer().draw_frame([&] {
      ++calls;
      glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
      seen = window_centre();
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, red) << "the window still holds the frame before";
    EXPECT_NE(bound, 0) << "the 3D's target was bound first";
    EXPECT_EQ(window_centre(), green);
    // A frame that draws nothing new leaves the window as it is, after the hook.
    engine.run_frame(1.0 / 60.0);
    calls = 0;
    gl.renderer().draw_frame([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(window_centre(), green);
  }
  // With nothing to draw into, the hook still runs, once.
  gl.renderer().detach();
  int calls = 0;
  gl.renderer().draw_frame([&] { ++calls; });
  EXPECT_EQ(calls, 1);
}

TEST_F(render_gl, FogTintsFarObjectsTowardTheFogColour) {
  ViewCamera& cam = camera("Cam");
  const auto red = unlit({1, 0, 0, 1});
  box("Near", {-1.2f, 0, 4}, red);
  box("Far", {12, 0, 60}, red, glm::vec3(12.0f));
  Atmosphere& a = gl.renderer().atmosphere();
  a.fog_color = {0.25f, 0.75f, 0.25f, 1.0f};
  a.fog_density = 0.03f;
  const glm::vec3 near_px = cam.world_to_screen({-1.2f, 0, 3.5f}), far_px = cam.world_to_screen({12, 0, 54});

  a.fog = false;
  Pixels clear_air = gl.run();
  a.fog = true;
  Pixels fog = gl.run();
  const glm::vec4 red_px{255, 0, 0, 255};
  expect_colour(clear_air.mean(int(near_px.x) - 2, int(near_px.y) - 2, 4, 4), red_px, 1.0f, "near without fog");
  expect_colour(clear_air.mean(int(far_px.x) - 2, int(far_px.y) - 2, 4, 4), red_px, 1.0f, "far without fog");
  // Exponential squared: at 3.5 m (density 0.03) about 1 % fog; at 54 m about 93 %.
  const auto fogged = [&](float d) {
    const float f = 1.0f - std::exp(-(d * 0.03f) * (d * 0.03f));
    return glm::mix(red_px, glm::vec4(63.75f, 191.25f, 63.75f, 255.0f), f);
  };
  expect_colour(fog.mean(int(near_px.x) - 2, int(near_px.y) - 2, 4, 4), fogged(3.6f), 3.0f, "near");
  expect_colour(fog.mean(int(far_px.x) - 2, int(far_px.y) - 2, 4, 4), fogged(54.0f), 6.0f, "far");
  // The fog colour does not touch the camera's own clear.
  EXPECT_EQ(fog.at(2, 2), glm::u8vec4(0, 0, 255, 255));
}

TEST_F(render_gl, ADepthOnlyCameraDrawsItsLayerOverAnotherCamerasImage) {
  constexpr int kOverlayLayer = 8;
  ViewCamera& world = camera("WorldCam", CameraClear::Color, {0, 0, 0, 1});
  world.set_layer_mask(1u << 0);
  ViewCamera& overlay = camera("AnimalCam", CameraClear::DepthOnly);
  overlay.set_depth(1.0f);
  overlay.set_layer_mask(1u << kOverlayLayer);
  // A green wall in front of a red animal: the world camera sees only the wall.
  box("Wall", {0, 0, 3}, unlit({0, 1, 0, 1}), {10, 10, 0.1f});
  box("Animal", {0, 0, 8}, unlit({1, 0, 0, 1}), {2, 2, 2}, kOverlayLayer);

  overlay.set_enabled(false);
  Pixels alone = gl.run();
  EXPECT_EQ(alone.at(kW / 2, kH / 2), glm::u8vec4(0, 255, 0, 255));
  overlay.set_enabled(true);
  Pixels both = gl.run();
  EXPECT_EQ(both.at(kW / 2, kH / 2), glm::u8vec4(255, 0, 0, 255)) << "the animal shows through the wall";
  EXPECT_EQ(both.at(4, 4), glm::u8vec4(0, 255, 0, 255)) << "and the first camera's image stays around it";
  // A post effect on the overlay works on the whole image it draws over.
  auto& filter = overlay.object().add<ColorFilter>();
  filter.set_ramp({{0, 0, 0}, {1, 1, 1}});  // plain grey by luminance
  Pixels grey = gl.run();
  const float red_l = 0.299f * 255.0f, green_l = 0.587f * 255.0f;
  expect_colour(glm::vec4(grey.at(kW / 2, kH / 2)), {red_l, red_l, red_l, 255}, 1.5f, "filtered animal");
  expect_colour(glm::vec4(grey.at(4, 4)), {green_l, green_l, green_l, 255}, 1.5f, "filtered wall under it");
  filter.set_enabled(false);
  // In depth order: the same two cameras the other way round hide the animal again.
  overlay.set_depth(-1.0f);
  Pixels swapped = gl.run();
  EXPECT_EQ(swapped.at(kW / 2, kH / 2), glm::u8vec4(0, 255, 0, 255));
}

TEST_F(render_gl, TheColourFilterRecoloursByLuminance) {
  ViewCamera& cam = camera("FPSCamera", CameraClear::Color, {0, 0, 0, 1});
  box("Animal", {0, 0, 5}, unlit({1, 0, 0, 1}));
  auto& filter = cam.object().add<ColorFilter>();
  filter.set_ramp({{0, 0, 0.5f}, {1, 1, 0}});  // dark blue to yellow
  filter.set_enabled(false);
  Pixels plain = gl.run();
  EXPECT_EQ(plain.at(kW / 2, kH / 2), glm::u8vec4(255, 0, 0, 255));

  filter.set_enabled(true);
  Pixels infra = gl.run();
  // Red's luminance is 0.299: 30 % of the way from blue to yellow.
  const float l = 0.299f;
  expect_colour(glm::vec4(infra.at(kW / 2, kH / 2)), glm::vec4(l, l, 0.5f * (1 - l), 1) * 255.0f, 2.0f, "red");
  expect_colour(glm::vec4(infra.at(2, 2)), {0, 0, 127.5f, 255}, 1.5f, "black");
  // Half strength mixes with the original.
  filter.set_strength(0.5f);
  Pixels half = gl.run();
  expect_colour(glm::vec4(half.at(kW / 2, kH / 2)), glm::mix(glm::vec4(255, 0, 0, 255), glm::vec4(infra.at(kW / 2, kH / 2)), 0.5f),
                2.0f, "half");
}

// Keyed on heat, a red-hot body reads hot and a white snowfield behind it
// cold, where by luminance both would read alike.
TEST_F(render_gl, TheColourFilterKeyedOnHeatShowsARedBodyHotOnWhite) {
  ViewCamera& cam = camera("FPSCamera", CameraClear::Color, {1, 1, 1, 1});
  box("Animal", {0, 0, 5}, unlit({1, 0.1f, 0.04f, 1}));
  auto& filter = cam.object().add<ColorFilter>();
  filter.set_ramp({{0, 0, 0}, {1, 1, 1}});
  filter.set_heat(1.0f);
  Pixels heat = gl.run();
  const glm::vec4 body(heat.at(kW / 2, kH / 2)), snow(heat.at(2, 2));
  EXPECT_GT(body.r, 200.0f) << "the body reads hot";
  EXPECT_LT(snow.r, 60.0f) << "white snow reads cold";
  filter.set_heat(0.0f);
  Pixels lum = gl.run();
  EXPECT_GT(glm::vec4(lum.at(2, 2)).r, 240.0f) << "by luminance the snow is the brightest thing";
  EXPECT_LT(glm::vec4(lum.at(kW / 2, kH / 2)).r, glm::vec4(lum.at(2, 2)).r);
}

TEST_F(render_gl, FocusBlurSoftensWhatIsOutOfFocus) {
  ViewCamera& cam = camera("FollowCam", CameraClear::Color, {0, 0, 0, 1});
  box("Bullet", {0, 0, 2}, unlit({1, 1, 1, 1}), {0.6f, 0.6f, 0.6f});
  box("Animal", {-12, 0, 40}, unlit({1, 1, 1, 1}), {8, 8, 1});
  Pixels sharp = gl.run();
  auto& blur = cam.object().add<FocusBlur>();
  blur.set_focus_distance(2.0f);
  blur.set_focus_range(10.0f);
  blur.set_max_radius(6.0f);
  Pixels soft = gl.run();
  // Inside the box in focus nothing changes; the far box's edges spread.
  const glm::vec3 near_px = cam.world_to_screen({0, 0, 1.7f});
  int near_changes = 0, far_changes = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (sharp.at(x, y) == soft.at(x, y)) continue;
      if (std::abs(x - int(near_px.x)) < 10 && std::abs(y - int(near_px.y)) < 10) ++near_changes;
      else if (x < 60) ++far_changes;
    }
  EXPECT_EQ(near_changes, 0);
  EXPECT_GT(far_changes, 40);
  const glm::vec3 far_edge = cam.world_to_screen({-12.0f + 3.9f, 0, 39.5f});
  EXPECT_EQ(sharp.at(int(far_edge.x), int(far_edge.y)), glm::u8vec4(255, 255, 255, 255));
  EXPECT_LT(soft.at(int(far_edge.x), int(far_edge.y)).r, 250) << "the far edge mixes with the dark around it";
}

TEST_F(render_gl, AScreenQuadWithHalfHorizontalFillShowsHalf) {
  camera("Cam", CameraClear::Color, {0, 0, 0, 1});
  gl.run();  // the window's size reaches the layout
  struct Case {
    ScreenFill fill;
    int origin;
    glm::ivec2 shown, hidden;  // a pixel in each half
  };
  const Case cases[] = {
      {ScreenFill::Horizontal, 0, {50, 60}, {110, 60}},
      {ScreenFill::Horizontal, 1, {110, 60}, {50, 60}},
      {ScreenFill::Vertical, 0, {80, 90}, {80, 30}},
      {ScreenFill::Radial, 2, {110, 60}, {50, 60}},  // from the top, clockwise: the right half first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.fill) * 10 + c.origin);
    engine.run_frame(1.0 / 60.0);  // clears the lists
    ScreenQuad q;
    q.min = {20, 20};
    q.max = {140, 100};
    q.color = {1, 1, 1, 1};
    q.fill = c.fill;
    q.fill_origin = c.origin;
    q.fill_amount = 0.5f;
    draw_data->screen().push_back(q);
    Pixels shot = gl.draw();
    EXPECT_EQ(shot.at(c.shown.x, c.shown.y), glm::u8vec4(255, 255, 255, 255));
    EXPECT_EQ(shot.at(c.hidden.x, c.hidden.y), glm::u8vec4(0, 0, 0, 255));
    EXPECT_EQ(shot.at(10, 10), glm::u8vec4(0, 0, 0, 255)) << "outside the quad";
  }
}

// Shapes cut their own corners away, and a plain rectangle in the same
// draw keeps its corners: each draw's shader variant has what its quads need.
TEST_F(render_gl, ScreenShapesCutTheirCornersInOneDraw) {
  camera("Cam", CameraClear::Color, {0, 0, 0, 1});
  gl.run();
  engine.run_frame(1.0 / 60.0);
  auto quad = [](float x, ScreenShape shape, float param) {
    ScreenQuad q;
    q.min = {x, 40};
    q.max = {x + 40, 80};
    q.color = {1, 0, 0, 1};
    q.shape = shape;
    q.shape_param = param;
    return q;
  };
  draw_data->screen() = {quad(0, ScreenShape::Rect, 0), quad(40, ScreenShape::Circle, 0),
                         quad(80, ScreenShape::Ring, 0.3f), quad(120, ScreenShape::RoundedRect, 12)};
  const Pixels shot = gl.draw();
  EXPECT_EQ(gl.renderer().draw_calls(), 1);
  const glm::u8vec4 red(255, 0, 0, 255), black(0, 0, 0, 255);
  struct Spot {
    glm::ivec2 at;
    bool red;
    const char* what;
  };
  const Spot spots[] = {
      {{1, 41}, true, "the plain rectangle's corner"},  {{60, 60}, true, "the circle's centre"},
      {{41, 41}, false, "the circle's corner"},         {{100, 60}, false, "inside the ring"},
      {{100, 43}, true, "the ring's band"},             {{81, 41}, false, "the ring's corner"},
      {{121, 41}, false, "the rounded corner"},         {{140, 41}, true, "the rounded rectangle's top edge"},
  };
  for (const Spot& s : spots) EXPECT_EQ(shot.at(s.at.x, s.at.y), s.red ? red : black) << s.what;
}

TEST_F(render_gl, ScreenQuadsDrawInOrderWithImagesAndClipping) {
  camera("Cam", CameraClear::Color, {0, 0, 0, 1});
  gl.run();
  engine.run_frame(1.0 / 60.0);
  auto img = std::make_shared<ScreenImage>();
  img->width = 2;
  img->height = 1;
  img->pixels = {255, 0, 0, 255, 0, 255, 0, 255};  // red then green
  ScreenQuad under;
  under.min = {0, 0};
  under.max = {160, 120};
  under.color = {0, 0, 1, 1};
  ScreenQuad picture;
  picture.min = {40, 40};
  picture.max = {120, 80};
  picture.image = img;
  picture.clip = true;
  picture.clip_min = {0, 0};
  picture.clip_max = {115, 120};  // cuts the right end off
  ScreenQuad glass;  // half-transparent white over the left half
  glass.min = {0, 0};
  glass.max = {80, 120};
  glass.color = {1, 1, 1, 0.5f};
  auto yellow = std::make_shared<ScreenImage>();
  yellow->width = yellow->height = 1;
  yellow->pixels = {255, 255, 0, 255};
  ScreenQuad corner;
  corner.min = {150, 110};
  corner.max = {160, 120};
  corner.image = yellow;
  draw_data->screen() = {under, picture, glass, corner};
  Pixels shot = gl.draw();
  EXPECT_EQ(gl.renderer().draw_calls(), 2) << "plain quads join a run; a second picture starts a new one";
  EXPECT_EQ(shot.at(155, 115), glm::u8vec4(255, 255, 0, 255));
  EXPECT_EQ(shot.at(150, 10), glm::u8vec4(0, 0, 255, 255));
  EXPECT_EQ(shot.at(112, 60), glm::u8vec4(0, 255, 0, 255)) << "the image's right texel";
  EXPECT_EQ(shot.at(118, 60), glm::u8vec4(0, 0, 255, 255)) << "clipped";
  expect_colour(glm::vec4(shot.at(50, 60)), {255, 127.5f, 127.5f, 255}, 1.5f, "glass over the red texel");
  expect_colour(glm::vec4(shot.at(10, 10)), {127.5f, 127.5f, 255, 255}, 1.5f, "glass over blue");
}

TEST_F(render_gl, RepeatedMeshesDrawOncePerMaterial) {
  camera("Cam", CameraClear::Color, {0, 0, 0, 1});
  std::vector<std::shared_ptr<Material>> mats;
  for (int i = 0; i < 4; ++i) mats.push_back(unlit({0.2f * float(i + 1), 0.5f, 0.5f, 1}));
  std::vector<MeshVisual*> boxes;
  // Of many sizes: every box draws the one unit box, scaled.
  for (int i = 0; i < 60; ++i)
    boxes.push_back(&box(std::string("B").append(std::to_string(i)), {float(i % 10) - 5.0f, float(i / 10) - 3.0f, 20}, mats[0],
                         glm::vec3(0.5f + 0.004f * float(i), 0.5f, 0.5f + 0.002f * float(i))));
  Pixels one = gl.run();
  EXPECT_EQ(gl.renderer().mesh_draw_calls(), 1);
  for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->set_material(mats[i % 4]);
  Pixels four = gl.run();
  EXPECT_EQ(gl.renderer().mesh_draw_calls(), 4);
  // Every box still drawn: each instanced copy lands where its object is.
  auto& cam = *engine.find("Cam")->get<ViewCamera>();
  for (MeshVisual* b : boxes) {
    const glm::vec3 p = cam.world_to_screen(b->transform().position());
    EXPECT_NE(one.at(int(p.x), int(p.y)), glm::u8vec4(0, 0, 0, 255)) << b->object().name();
    const glm::u8vec4 c = four.at(int(p.x), int(p.y));
    EXPECT_NEAR(c.r, 255.0f * b->material()->color.r, 1.5f) << b->object().name();
  }
}

// A primitive draws a shared unit mesh scaled by its placement; the
// picture is the one its mesh made at its size gives (here a one-piece
// skinned mesh at rest, which is built at its size), lit, so that normals
// under uneven scale show too.
TEST_F(render_gl, ScaledUnitPrimitivesLookLikePrimitivesMadeAtTheirSize) {
  camera("Cam", CameraClear::Color, {0, 0, 0, 1});
  Atmosphere& a = gl.renderer().atmosphere();
  a.sun_direction = {-0.5f, -0.7f, 0.6f};
  a.sun_color = glm::vec3(0.8f);
  a.ambient = glm::vec3(0.15f);
  auto clay = std::make_shared<Material>();
  clay->color = {0.9f, 0.7f, 0.5f, 1.0f};
  struct Placed {
    MeshShape shape;
    PrimitiveSize size;
    glm::vec3 at, turn;
  };
  const Placed placed[] = {
      {MeshShape::Box, {{0.6f, 1.8f, 0.9f}, 0.5f, 1.0f}, {-4.0f, 1.2f, 8.0f}, {20, 35, 10}},
      {MeshShape::Sphere, {{1, 1, 1}, 0.9f, 1.0f}, {-2.0f, -1.2f, 8.0f}, {0, 0, 0}},
      {MeshShape::Cylinder, {{1, 1, 1}, 0.3f, 2.6f}, {0.0f, 1.0f, 8.0f}, {30, 0, 25}},
      {MeshShape::Cone, {{1, 1, 1}, 0.9f, 2.2f}, {2.0f, -1.0f, 8.0f}, {-25, 40, 0}},
      {MeshShape::Capsule, {{1, 1, 1}, 0.4f, 2.4f}, {4.0f, 1.0f, 8.0f}, {0, 0, -35}},
      {MeshShape::Plane, {{2.5f, 1, 1.2f}, 0.5f, 1.0f}, {0.0f, -2.5f, 7.0f}, {-60, 10, 0}},
  };
  std::vector<MeshVisual*> visuals;
  std::vector<Object*> bones;
  for (const Placed& p : placed) {
    Object& o = engine.create_object(primitive_name(PrimitiveKind(int(p.shape))));
    o.transform().set_position(p.at);
    o.transform().set_euler(p.turn);
    bones.push_back(&engine.create_object("Bone", &o));
    visuals.push_back(&o.add<MeshVisual>());
    visuals.back()->set_primitive(p.shape, p.size);
    visuals.back()->set_material(clay);
  }
  const Pixels unit = gl.run();
  EXPECT_EQ(gl.renderer().mesh_draw_calls(), int(std::size(placed)));
  for (size_t i = 0; i < visuals.size(); ++i) {
    SkinPiece piece;
    piece.shape = placed[i].shape;
    piece.size = placed[i].size;
    visuals[i]->set_skinned({bones[i]->ref()}, {piece});
  }
  const Pixels made = gl.run();
  int shown = 0, apart = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const glm::ivec4 u(unit.at(x, y)), m(made.at(x, y));
      shown += m != glm::ivec4(0, 0, 0, 255);
      const glm::ivec4 d = glm::abs(u - m);
      apart += std::max({d.r, d.g, d.b}) > 3;
    }
  EXPECT_GT(shown, kW * kH / 10) << "the shapes fill the picture";
  // Rounding may move a pixel or two along an edge, no more.
  EXPECT_LE(apart, kW * kH / 500) << "pixels that differ, of " << shown << " shown";
}

TEST_F(render_gl, ObjectsOutOfViewCostNoDraw) {
  camera("Cam", CameraClear::Color, {0, 0, 0, 1});
  const auto m = unlit({1, 1, 1, 1});
  box("Behind", {0, 0, -5}, m);
  box("FarLeft", {-50, 0, 5}, m);
  box("BeyondFar", {0, 0, 1200}, m);
  gl.run();
  EXPECT_EQ(gl.renderer().mesh_draw_calls(), 0);
  // A large object whose centre is out of view but which reaches into it is drawn.
  box("Wall", {-8, 0, 5}, m, {14, 1, 1});
  Pixels shot = gl.run();
  EXPECT_EQ(gl.renderer().mesh_draw_calls(), 1);
  EXPECT_EQ(shot.at(2, kH / 2), glm::u8vec4(255, 255, 255, 255));
}

// The ground round the hunter is seen in part: only its blocks in view are
// drawn, and the picture is the one the whole ground gives.
TEST_F(render_gl, GroundSeenInPartDrawsThePartInViewAndLooksTheSame) {
  camera("Cam", CameraClear::Color, {0, 0, 0, 1});
  Object& ground = engine.create_object("Ground");
  auto& v = ground.add<MeshVisual>();
  const int res = 65;
  ASSERT_EQ(v.set_terrain(res, sample_heights(res, {100.0f, 100.0f}, 4.0f,
                                              [](float x, float z) { return 2.0f + std::sin(x * 0.3f) * std::cos(z * 0.2f); }),
                          {100.0f, 100.0f}, 4.0f),
            "");
  v.set_material(std::make_shared<Material>());  // lit, so each facet shades apart
  const long long whole = (res - 1) * (res - 1) * 2;
  Object& cam = *engine.find("Cam");
  const glm::vec3 views[] = {{20, 0, 0}, {20, 90, 0}, {35, 200, 0}, {10, 300, 0}, {60, 45, 0}};
  std::vector<Pixels> culled;
  for (const glm::vec3& turn : views) {
    cam.transform().set_position({50, 7, 50});
    cam.transform().set_euler(turn);
    culled.push_back(gl.run());
    EXPECT_GT(gl.renderer().mesh_triangles(), 0) << turn.y;
    EXPECT_LT(gl.renderer().mesh_triangles(), whole * 6 / 10) << "a view sees well under the whole field, at " << turn.y;
  }
  const_cast<MeshData&>(*v.mesh()).clusters.clear();  // the same mesh, drawn whole
  for (size_t k = 0; k < std::size(views); ++k) {
    cam.transform().set_euler(views[k]);
    const Pixels all = gl.run();
    EXPECT_EQ(gl.renderer().mesh_triangles(), whole);
    EXPECT_EQ(all.rgba, culled[k].rgba) << "view " << k;
  }
}

TEST_F(render_gl, TheOnScreenTestAgreesWithWhatIsDrawn) {
  auto& vis = static_cast<CameraVisibility&>(
      engine.add_service<OnScreenTest>(std::make_unique<CameraVisibility>(engine)));
  camera("Cam", CameraClear::Color, {0, 0, 0, 1});
  MeshVisual& b = box("Box", {0, 0, 10}, unlit({1, 1, 1, 1}));
  // Sweeps across the side, top, near and far planes, where the two could part.
  std::vector<glm::vec3> spots;
  for (float x = 6.0f; x <= 10.0f; x += 0.25f) spots.push_back({x, 0, 10});
  for (float y = 4.5f; y <= 8.0f; y += 0.25f) spots.push_back({0, y, 10});
  for (float z = -1.5f; z <= 1.0f; z += 0.25f) spots.push_back({0, 0, z});
  for (float z = 998.0f; z <= 1002.0f; z += 0.5f) spots.push_back({0, 0, z});
  int drawn = 0;
  for (const glm::vec3& at : spots) {
    b.object().transform().set_position(at);
    gl.run();
    const bool draws = gl.renderer().mesh_draw_calls() > 0;
    drawn += draws;
    EXPECT_EQ(vis.on_screen(b.object()), draws) << "at " << at.x << ", " << at.y << ", " << at.z;
  }
  EXPECT_GT(drawn, 4);
  EXPECT_LT(drawn, int(spots.size()) - 4);
}

TEST_F(render_gl, SkinnedMeshesMoveWithTheirBonesOnTheGpu) {
  camera("Cam", CameraClear::Color, {0, 0, 0, 1});
  Object& animal = engine.create_object("Animal");
  animal.transform().set_position({0, 0, 6});
  Object& body = engine.create_object("Body", &animal);
  Object& head = engine.create_object("Head", &animal);
  head.transform().set_local_position({-1.0f, 0, 0});
  auto& v = animal.add<MeshVisual>();
  SkinPiece torso;
  torso.size.size = {0.6f, 0.6f, 0.6f};
  SkinPiece skull = torso;
  skull.bone = 1;
  v.set_skinned({body.ref(), head.ref()}, {torso, skull});
  v.set_material(unlit({1, 1, 0, 1}));
  Pixels rest = gl.run();
  const int left = kW / 2 - 20;  // the head, 1 m to the left at 6 m
  EXPECT_EQ(rest.at(left, kH / 2), glm::u8vec4(255, 255, 0, 255));
  EXPECT_EQ(rest.at(kW / 2, kH / 2), glm::u8vec4(255, 255, 0, 255));
  head.transform().set_local_position({1.0f, 0, 0});
  Pixels moved = gl.run();
  EXPECT_EQ(moved.at(left, kH / 2), glm::u8vec4(0, 0, 0, 255));
  EXPECT_EQ(moved.at(kW - left, kH / 2), glm::u8vec4(255, 255, 0, 255));
  EXPECT_EQ(gl.renderer().mesh_draw_calls(), 1) << "one animal, one mesh, one draw";
  // Behind the camera it costs no draw...
  animal.transform().set_position({0, 0, -6});
  gl.run();
  EXPECT_EQ(gl.renderer().mesh_draw_calls(), 0) << "an animal behind the camera";
  // ...unless a bone carries a piece of it into view: the pose counts,
  // not where the mesh was built.
  head.transform().set_local_position({0, 0, 12});
  Pixels reaching = gl.run();
  EXPECT_EQ(gl.renderer().mesh_draw_calls(), 1);
  EXPECT_EQ(reaching.at(kW / 2, kH / 2), glm::u8vec4(255, 255, 0, 255)) << "the head, 6 m ahead";
}

TEST_F(render_gl, EffectParticlesAndTrailsDrawOnTheirLayers) {
  ViewCamera& cam = camera("Cam", CameraClear::Color, {0, 0, 0, 1});
  cam.set_layer_mask(1u << 0);
  gl.run();
  engine.run_frame(1.0 / 60.0);
  EffectBatch glow;
  glow.blend = EffectBlend::Additive;
  glow.particles.push_back({{0, 0, 5}, 2.0f, {1, 0.5f, 0, 1}, 0.0f, {0, 0, 0}});
  EffectBatch hidden = glow;
  hidden.layer = 5;
  hidden.particles[0].position = {2, 0, 5};
  TrailStrip trail;
  trail.points = {{-3, -1.5f, 5}, {-1, -1.5f, 5}};
  trail.widths = {0.5f, 0.5f};
  trail.colors = {{0, 1, 1, 1}, {0, 1, 1, 1}};
  draw_data->effects() = {glow, hidden};
  draw_data->trails() = {trail};
  Pixels shot = gl.draw();
  const glm::u8vec4 centre = shot.at(kW / 2, kH / 2);
  EXPECT_GT(centre.r, 200);
  EXPECT_GT(centre.g, 90);
  EXPECT_EQ(shot.at(kW / 2 + 40, kH / 2), glm::u8vec4(0, 0, 0, 255)) << "layer 5 is not this camera's";
  const glm::vec3 trail_px = cam.world_to_screen({-2, -1.5f, 5});
  const glm::u8vec4 t = shot.at(int(trail_px.x), int(trail_px.y));
  EXPECT_GT(t.g, 200);
  EXPECT_GT(t.b, 200);
  EXPECT_EQ(gl.renderer().draw_calls(), 2) << "one per batch and strip seen";
}

// One picture drawn by the screen layer (without mipmaps) and by a scene
// material (with them, shrunk far away): both show it, and each new
// version of its pixels shows in both on the next frame.
TEST_F(render_gl, APictureOnScreenAndOnAMeshShowsEachNewVersion) {
  camera("Cam", CameraClear::Color, {0, 0, 0, 1});
  auto picture = std::make_shared<ScreenImage>();
  picture->width = picture->height = 8;
  const auto paint = [&](glm::u8vec4 c) {
    picture->pixels.clear();
    for (int i = 0; i < 64; ++i) picture->pixels.insert(picture->pixels.end(), {c.r, c.g, c.b, c.a});
    ++picture->version;
  };
  paint({255, 0, 0, 255});
  auto m = unlit({1, 1, 1, 1});
  m->texture = picture;
  Object& far = box("Far", {0, 0, 60}, m, {6, 6, 1}).object();
  const auto frame = [&] {
    engine.run_frame(1.0 / 60.0);
    ScreenQuad q;
    q.min = {4, 4};
    q.max = {36, 36};
    q.image = picture;
    draw_data->screen().push_back(q);
    return gl.draw();
  };
  // Each colour first on screen alone, then on the box as well.
  for (const glm::u8vec4 c : {glm::u8vec4(255, 0, 0, 255), glm::u8vec4(0, 255, 0, 255)}) {
    paint(c);
    far.set_shown(false);
    Pixels shot = frame();
    EXPECT_EQ(shot.at(20, 20), c) << "on screen";
    EXPECT_EQ(shot.at(kW / 2, kH / 2), glm::u8vec4(0, 0, 0, 255)) << "no box yet";
    far.set_shown(true);
    shot = frame();
    EXPECT_EQ(shot.at(20, 20), c) << "on screen";
    EXPECT_EQ(shot.at(kW / 2, kH / 2), c) << "on the far box";
  }
  // A new version seen by the box first.
  paint({0, 0, 255, 255});
  EXPECT_EQ(frame().at(kW / 2, kH / 2), glm::u8vec4(0, 0, 255, 255));
}

// A picture shrunk on a far mesh shows its smaller sizes: a checker of
// single black and white texels reads as an even grey all over, where its
// full size would alias into stripes and blotches of either colour.
TEST_F(render_gl, AFarCheckerReadsAsItsMeanGrey) {
  camera("Cam", CameraClear::Color, {0, 0, 1, 1});
  auto m = unlit({1, 1, 1, 1});
  m->texture = make_checker_image({0, 0, 0, 1}, {1, 1, 1, 1}, 64, 64);
  // About 24 pixels across for 64 texels: between the first and second smaller sizes.
  box("Far", {0, 0, 20}, m, {4.6f, 4.6f, 0.1f});
  const Pixels shot = gl.run();
  for (int y = kH / 2 - 8; y <= kH / 2 + 8; y += 2)
    for (int x = kW / 2 - 8; x <= kW / 2 + 8; x += 2) {
      const glm::u8vec4 p = shot.at(x, y);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(int(p[c]), 128, 12) << "at " << x << ", " << y << " channel " << c;
    }
}

// Particles out of view are left out before they reach the GL; a batch
// wholly out of view costs no draw, and one reaching in by its size draws.
TEST_F(render_gl, ParticlesOutOfViewCostNothing) {
  camera("Cam", CameraClear::Color, {0, 0, 0, 1});
  gl.run();
  engine.run_frame(1.0 / 60.0);
  EffectBatch behind;
  behind.particles.push_back({{0, 0, -5}, 1.0f, {1, 1, 1, 1}, 0.0f, {0, 0, 0}});
  behind.particles.push_back({{40, 0, 5}, 1.0f, {1, 1, 1, 1}, 0.0f, {0, 0, 0}});
  EffectBatch edge;
  // Its centre is out of view to the left; its size reaches in.
  edge.particles.push_back({{-4.2f, 0, 5}, 3.0f, {1, 1, 1, 1}, 0.0f, {0, 0, 0}});
  draw_data->effects() = {behind};
  Pixels none = gl.draw();
  EXPECT_EQ(gl.renderer().draw_calls(), 0);
  EXPECT_EQ(gl.renderer().effect_quads(), 0);
  EXPECT_EQ(none.at(kW / 2, kH / 2), glm::u8vec4(0, 0, 0, 255));
  draw_data->effects() = {behind, edge};
  Pixels some = gl.draw();
  EXPECT_EQ(gl.renderer().draw_calls(), 1);
  EXPECT_EQ(gl.renderer().effect_quads(), 1) << "the one reaching in, not the two out of view";
  EXPECT_NE(some.at(1, kH / 2), glm::u8vec4(0, 0, 0, 255)) << "the edge of the big one shows";
}

// A frame that changes nothing in the 3D picture keeps the last one; any
// change shows on the very next frame.
TEST_F(render_gl, AStillPictureIsKeptAndEveryChangeShowsOnTheNextFrame) {
  ViewCamera& cam = camera("Cam", CameraClear::Color, {0, 0, 0, 1});
  auto paint = unlit({1, 0, 0, 1});
  MeshVisual& b = box("Box", {0, 0, 5}, paint);
  const auto centre = [](const Pixels& p) { return p.at(kW / 2, kH / 2); };
  engine.set_quality_level(2);
  const Pixels first = gl.run();
  ASSERT_LT(gl.renderer().quality().render_scale, 1.0f);
  EXPECT_FALSE(gl.renderer().scene_kept());
  const Pixels again = gl.run();
  EXPECT_TRUE(gl.renderer().scene_kept());
  EXPECT_EQ(gl.renderer().mesh_draw_calls(), 0);
  EXPECT_EQ(again.rgba, first.rgba);
  EXPECT_EQ(centre(again), glm::u8vec4(255, 0, 0, 255));

  struct Change {
    const char* what;
    std::function<void()> make;
    glm::ivec2 at;
    glm::u8vec4 shows;
  };
  const Change changes[] = {
      {"colour changed in place", [&] { paint->color = {0, 1, 0, 1}; }, {kW / 2, kH / 2}, {0, 255, 0, 255}},
      {"box moved away", [&] { b.transform().set_position({3, 0, 5}); }, {kW / 2, kH / 2}, {0, 0, 0, 255}},
      {"clear colour", [&] { cam.set_clear_color({0, 0, 1, 1}); }, {2, 2}, {0, 0, 255, 255}},
      {"camera moved onto the box", [&] { cam.transform().set_position({3, 0, 0}); }, {kW / 2, kH / 2},
       {0, 255, 0, 255}},
  };
  for (const Change& c : changes) {
    c.make();
    const Pixels changed = gl.run();
    EXPECT_FALSE(gl.renderer().scene_kept()) << c.what;
    EXPECT_EQ(changed.at(c.at.x, c.at.y), c.shows) << c.what;
    const Pixels kept = gl.run();
    EXPECT_TRUE(gl.renderer().scene_kept()) << c.what;
    EXPECT_EQ(kept.rgba, changed.rgba) << c.what;
  }

  // Particles move every frame: a frame with them draws, and the one after
  // them does not keep them.
  engine.run_frame(1.0 / 60.0);
  const glm::u8vec4 before = centre(gl.draw());
  EffectBatch glow;
  glow.particles.push_back({{3, 0, 4}, 3.0f, {1, 1, 1, 1}, 0.0f, {0, 0, 0}});
  draw_data->effects() = {glow};
  const Pixels with = gl.draw();
  EXPECT_FALSE(gl.renderer().scene_kept());
  EXPECT_NE(centre(with), before);
  draw_data->effects().clear();
  EXPECT_EQ(centre(gl.draw()), before);
  EXPECT_FALSE(gl.renderer().scene_kept());

  // At full scale the scene target is copied 1:1, and kept the same way.
  engine.set_quality_level(4);
  const Pixels full = gl.run();
  EXPECT_FALSE(gl.renderer().scene_kept());
  const Pixels full_again = gl.run();
  EXPECT_TRUE(gl.renderer().scene_kept());
  EXPECT_EQ(full_again.rgba, full.rgba);
}

// A still menu: once its whole picture is on screen, frames draw nothing
// until the 3D or a widget changes.
TEST_F(render_gl, AStillWindowIsNotDrawnAgainUntilSomethingOnItChanges) {
  camera("Cam", CameraClear::Color, {0, 0, 0, 1});
  box("Box", {0, 0, 5}, unlit({1, 0, 0, 1}));
  ScreenQuad label;
  label.min = {10, 10};
  label.max = {40, 30};
  label.color = {1, 1, 1, 1};
  auto frame = [&](const ScreenQuad& q) {
    engine.run_frame(1.0 / 60.0);
    draw_data->screen() = {q};
    gl.renderer().draw_frame();
    return gl.renderer().picture_kept();
  };
  EXPECT_FALSE(frame(label));
  EXPECT_FALSE(frame(label)) << "drawn again once the sun's map, made after the first frame, is there";
  EXPECT_TRUE(frame(label));
  EXPECT_EQ(gl.renderer().draw_calls(), 0);
  ScreenQuad moved = label;
  moved.max.x += 1.0f;
  EXPECT_FALSE(frame(moved)) << "a widget changed";
  EXPECT_GT(gl.renderer().draw_calls(), 0);
  EXPECT_TRUE(frame(moved));
  gl.renderer().redraw_window();
  EXPECT_FALSE(frame(moved)) << "the window lost its picture";
  // What is kept is what a screenshot reads.
  EXPECT_TRUE(frame(moved));
  const Pixels shot = gl.draw();
  EXPECT_EQ(shot.at(20, 20), glm::u8vec4(255, 255, 255, 255));
  EXPECT_EQ(shot.at(kW / 2, kH / 2), glm::u8vec4(255, 0, 0, 255));
}

// The sun's shadow map: a box over the ground darkens the ground under it
// (and not beside it) from the quality levels that have the map, one frame
// after the map is first drawn.
TEST_F(render_gl, TheSunCastsShadowsOnTheGroundFromTheQualityLevelsThatHaveThem) {
  ViewCamera& cam = camera("Cam", CameraClear::Color, {0, 0, 0, 1});
  cam.object().transform().set_position({0, 6, -2});
  cam.object().transform().set_euler({50, 0, 0});
  Atmosphere& a = gl.renderer().atmosphere();
  a.sun_direction = {0, -1, 0};
  a.sun_color = glm::vec3(0.6f);
  a.ambient = a.ground_ambient = glm::vec3(0.3f);
  auto grey = std::make_shared<Material>();
  // The ground as a terrain colours it: one colour, whatever its noise.
  auto ground = std::make_shared<Material>();
  ground->ground = true;
  box("Ground", {0, -0.05f, 5}, ground, {20, 0.1f, 20});
  box("Crate", {0, 1.5f, 5}, grey, glm::vec3(1.0f));
  const glm::vec3 under = cam.world_to_screen({0, 0, 5.0f}), beside = cam.world_to_screen({2.5f, 0, 5.0f});
  for (int quality : {1, 2, 4}) {
    SCOPED_TRACE("quality " + std::to_string(quality));
    engine.set_quality_level(quality);
    // The map is drawn after a frame's cameras, for the frame after.
    const Pixels p = gl.run(2);
    // Lit 0.9 and in shadow 0.3, give or take the ground's grain.
    EXPECT_GT(p.at(int(beside.x), int(beside.y)).r, 0.82f * 255) << "in the sun";
    EXPECT_LT(p.at(int(under.x), int(under.y)).r, 0.36f * 255) << "in the crate's shadow";
  }
  engine.set_quality_level(0);
  const Pixels none = gl.run();
  EXPECT_GT(none.at(int(under.x), int(under.y)).r, 0.82f * 255) << "no map at the lowest level";
}

TEST_F(render_gl, SkyGradientCubeSkiesSunlightAndLensReflections) {
  ViewCamera& cam = camera("Cam", CameraClear::Sky);
  cam.set_field_of_view(90.0f);
  Atmosphere& a = gl.renderer().atmosphere();
  auto sky = std::make_shared<Material>();
  sky->sky_top = {0, 0, 1};
  sky->sky_horizon = {1, 1, 1};
  sky->sky_bottom = {0, 1, 0};
  a.sky = sky;
  Pixels gradient = gl.run();
  const glm::u8vec4 top = gradient.at(kW / 2, 0), horizon = gradient.at(kW / 2, kH / 2), bottom = gradient.at(kW / 2, kH - 1);
  EXPECT_GT(horizon.r, 200) << "white at the horizon";
  EXPECT_GT(horizon.g, 245);
  EXPECT_LT(top.r, 120) << "blue toward the zenith";
  EXPECT_GT(top.b, 250);
  EXPECT_LT(bottom.r, 120) << "ground colour below the horizon";
  EXPECT_GT(bottom.g, 250);
  // A cube-map sky shows its cube instead.
  sky->reflection = make_gradient_cube({1, 0, 0}, {1, 0, 0}, {1, 0, 0}, 4);
  Pixels cube_sky = gl.run();
  EXPECT_EQ(cube_sky.at(kW / 2, 10), glm::u8vec4(255, 0, 0, 255));
  sky->reflection.reset();

  // Sunlight from straight above: a box's top is lit, its front only by ambient.
  a.sun_direction = {0, -1, 0};
  a.sun_color = glm::vec3(0.6f);
  a.ambient = a.ground_ambient = glm::vec3(0.2f);
  cam.object().transform().set_position({0, 2, 0});
  cam.object().transform().set_euler({25, 0, 0});
  auto grey = std::make_shared<Material>();
  auto& crate = box("Crate", {0, 0, 5}, grey, glm::vec3(1.5f));
  Pixels lit = gl.run();
  const glm::vec3 top_px = cam.world_to_screen({0, 0.75f, 5.0f}), front_px = cam.world_to_screen({0, 0.0f, 4.25f});
  EXPECT_NEAR(lit.at(int(top_px.x), int(top_px.y)).r, 0.8f * 255, 2.0f);
  EXPECT_NEAR(lit.at(int(front_px.x), int(front_px.y)).r, 0.2f * 255, 2.0f);
  // The ambient runs from the ground's below to the sky's above: a wall
  // facing sideways gets half of each.
  a.ground_ambient = glm::vec3(0.0f);
  Pixels hemisphere = gl.run();
  EXPECT_NEAR(hemisphere.at(int(top_px.x), int(top_px.y)).r, 0.8f * 255, 2.0f);
  EXPECT_NEAR(hemisphere.at(int(front_px.x), int(front_px.y)).r, 0.1f * 255, 2.0f);
  // A sky with light of its own lights the scene while it is the sky.
  sky->has_light = true;
  sky->light.sun_direction = {0, -1, 0};
  sky->light.sun_color = glm::vec3(0.0f);
  sky->light.ambient = sky->light.ground_ambient = glm::vec3(0.5f);
  Pixels sky_lit = gl.run();
  EXPECT_NEAR(sky_lit.at(int(top_px.x), int(top_px.y)).r, 0.5f * 255, 2.0f);
  sky->has_light = false;
  a.ground_ambient = glm::vec3(0.2f);

  // A scope lens reflects its cube map by its reflectivity.
  auto lens = std::make_shared<Material>();
  lens->unlit = true;
  lens->color = {0, 0, 0, 1};
  lens->reflection = make_gradient_cube({0, 1, 0}, {0, 1, 0}, {0, 1, 0}, 4);
  lens->reflectivity = 0.5f;
  crate.set_material(lens);
  Pixels shiny = gl.run();
  const glm::u8vec4 glint = shiny.at(int(front_px.x), int(front_px.y));
  EXPECT_NEAR(glint.g, 127.5f, 2.0f);
  EXPECT_EQ(glint.r, 0);
}

TEST(render_window, ReportsMissingDisplayInsteadOfCrashing) {
  // Leave any display this process has behind for the length of the test.
  struct Saved {
    std::string name;
    std::string value;
    bool had;
  };
  std::vector<Saved> saved;
  for (const char* n : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* v = std::getenv(n);
    saved.push_back({n, v ? v : "", v != nullptr});
    unsetenv(n);
  }
  Window w;
  const std::string err = w.open("no display", 64, 64);
  EXPECT_NE(err, "");
  EXPECT_FALSE(w.is_open());
  EXPECT_EQ(w.size(), glm::ivec2(0, 0));
  w.swap();  // harmless when closed
  for (const Saved& s : saved)
    if (s.had) setenv(s.name.c_str(), s.value.c_str(), 1);
  EXPECT_NE(Window().open("bad size", 0, 10), "");
}

TEST(render_window, OpensResizesAndTogglesFullscreen) {
  bool missing = false;
  if (std::string why = ensure_virtual_display(&missing); !why.empty()) {
    if (missing) GTEST_SKIP() << why;
    FAIL() << why;
  }
  Window w;
  WindowOptions options;
  options.vsync = false;
  ASSERT_EQ(w.open("huntscope window test", 320, 200, options), "");
  EXPECT_TRUE(w.is_open());
  EXPECT_EQ(w.size(), glm::ivec2(320, 200));
  EXPECT_FALSE(w.fullscreen());
  w.toggle_fullscreen();
  EXPECT_TRUE(w.fullscreen());
  w.set_fullscreen(false);
  EXPECT_FALSE(w.fullscreen());
  w.swap();
  w.close();
  EXPECT_FALSE(w.is_open());
  // Open again after a close: SDL's video starts afresh.
  EXPECT_EQ(w.open("again", 64, 48, options), "");
}

TEST(render_window, ARendererOutlivingItsWindowFallsBackToDrawingNothing) {
  bool missing = false;
  if (std::string why = ensure_virtual_display(&missing); !why.empty()) {
    if (missing) GTEST_SKIP() << why;
    FAIL() << why;
  }
  Engine engine;
  engine.events().set_echo(false);
  engine.open_empty_scene();
  auto& renderer = engine.add_service(std::make_unique<Renderer>(engine));
  std::vector<uint8_t> rgba;
  glm::ivec2 size;
  {
    Window w;
    WindowOptions options;
    options.hidden = true;
    ASSERT_EQ(w.open("short-lived", 64, 48, options), "");
    ASSERT_EQ(renderer.attach(w), "");
    engine.create_object("Cam").add<ViewCamera>();
    engine.run_frame(1.0 / 60.0);
    renderer.draw_frame();
    EXPECT_EQ(renderer.read_pixels(rgba, size), "");
    EXPECT_EQ(size, glm::ivec2(64, 48));
  }
  engine.run_frame(1.0 / 60.0);
  renderer.draw_frame();
  EXPECT_FALSE(renderer.drawing());
  EXPECT_NE(renderer.read_pixels(rgba, size), "");
  EXPECT_NE(renderer.attach(*std::make_unique<Window>()), "") << "a window that is not open";
}

}  // namespace
}  // namespace hs
