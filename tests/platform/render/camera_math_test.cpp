// Cameras' screen math needs no window: headless runs use the screen size
// of FrameDrawData, and the null renderer draws nothing yet keeps the
// components working.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/frame_draw_data.h"
#include "platform/render/renderer.h"
#include "platform/render/view_camera.h"

namespace hs {
namespace {

class CameraMath : public ::testing::Test {
 protected:
  CameraMath() {
    engine.events().set_echo(false);
    engine.open_empty_scene("Cameras");
    draw_data = &engine.add_service(std::make_unique<FrameDrawData>());
    renderer = &engine.add_service(std::make_unique<Renderer>(engine));
    Object& o = engine.create_object("Cam");
    o.transform().set_position({1.0f, 2.0f, -3.0f});
    o.transform().set_euler({10.0f, 30.0f, 0.0f});
    cam = &o.add<ViewCamera>();
    engine.run_frame(1.0 / 60.0);
  }
  Engine engine;
  FrameDrawData* draw_data = nullptr;
  Renderer* renderer = nullptr;
  ViewCamera* cam = nullptr;
};

using render_camera = CameraMath;

void expect_near(const glm::vec3& a, const glm::vec3& b, float eps, const std::string& what) {
  EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, eps))) << what << ": (" << a.x << ", " << a.y << ", " << a.z
                                                       << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST_F(render_camera, ScreenCentreLiesOnTheForwardAxis) {
  const glm::vec2 centre = glm::vec2(FrameDrawData::kDefaultScreenSize) * 0.5f;
  expect_near(cam->screen_to_world({centre, 0.0f}), cam->position(), 1e-4f, "depth 0 is the camera itself");
  expect_near(cam->screen_to_world({centre, 25.0f}), cam->position() + cam->forward() * 25.0f, 1e-3f, "25 m ahead");
  const ScreenRay ray = cam->screen_ray(centre);
  expect_near(glm::normalize(ray.direction), cam->forward(), 1e-5f, "centre ray");
}

TEST_F(render_camera, ScreenAndWorldPointsRoundTrip) {
  struct Case {
    glm::vec4 viewport;
    float fov;
    glm::ivec2 screen;
    glm::vec3 point;  // pixels and distance ahead
  };
  const Case cases[] = {
      {{0, 0, 1, 1}, 60.0f, {1280, 720}, {0.0f, 0.0f, 5.0f}},
      {{0, 0, 1, 1}, 60.0f, {1280, 720}, {1279.0f, 719.0f, 300.0f}},
      {{0, 0, 1, 1}, 8.0f, {800, 600}, {123.0f, 456.0f, 40.0f}},  // a scope's narrow view
      {{0.5f, 0.25f, 0.5f, 0.5f}, 45.0f, {1000, 1000}, {600.0f, 300.0f, 12.0f}},
  };
  for (const Case& c : cases) {
    draw_data->set_screen_size(c.screen);
    cam->set_viewport(c.viewport);
    cam->set_field_of_view(c.fov);
    const glm::vec3 world = cam->screen_to_world(c.point);
    const glm::vec3 back = cam->world_to_screen(world);
    expect_near(back, c.point, 2e-3f * std::max(1.0f, c.point.z), "round trip");
    // The distance ahead is measured along the forward axis.
    EXPECT_NEAR(glm::dot(world - cam->position(), cam->forward()), c.point.z, 1e-3f * c.point.z);
  }
}

TEST_F(render_camera, EdgesOfTheViewMatchTheFieldOfView) {
  draw_data->set_screen_size({1000, 500});
  cam->set_field_of_view(90.0f);
  cam->transform().set_rotation(glm::quat(1, 0, 0, 0));
  cam->transform().set_position({0, 0, 0});
  // At 90 degrees vertical the top edge is as far up as it is ahead; +Y is up, screen y grows down.
  expect_near(cam->screen_to_world({500.0f, 0.0f, 10.0f}), {0.0f, 10.0f, 10.0f}, 1e-3f, "top edge");
  expect_near(cam->screen_to_world({1000.0f, 250.0f, 10.0f}), {20.0f, 0.0f, 10.0f}, 1e-3f, "right edge");
  const glm::vec3 behind = cam->world_to_screen({0.0f, 0.0f, -5.0f});
  EXPECT_LT(behind.z, 0.0f) << "points behind the camera report a negative distance";
  // The projection agrees with the screen math.
  const glm::vec4 clip = cam->projection_matrix() * cam->view_matrix() * glm::vec4(20.0f, 0.0f, 10.0f, 1.0f);
  EXPECT_NEAR(clip.x / clip.w, 1.0f, 1e-4f);
  // Depth runs -1 at the near plane to +1 at the far one.
  const auto ndc_z = [&](float d) {
    const glm::vec4 c = cam->projection_matrix() * cam->view_matrix() * glm::vec4(0.0f, 0.0f, d, 1.0f);
    return c.z / c.w;
  };
  EXPECT_NEAR(ndc_z(cam->near_plane()), -1.0f, 1e-4f);
  EXPECT_NEAR(ndc_z(cam->far_plane()), 1.0f, 1e-4f);
}

TEST_F(render_camera, ViewportsAndLayerMasks) {
  draw_data->set_screen_size({800, 600});
  cam->set_viewport({0.25f, 0.5f, 0.5f, 0.5f});
  EXPECT_EQ(cam->pixel_rect(), glm::ivec4(200, 300, 400, 300));
  cam->set_viewport({0.75f, 0.0f, 0.5f, 2.0f});  // cut at the window's edge
  EXPECT_EQ(cam->pixel_rect(), glm::ivec4(600, 0, 200, 600));
  cam->set_layer_mask(1u << 8);
  EXPECT_TRUE(cam->sees_layer(8));
  EXPECT_FALSE(cam->sees_layer(0));
  EXPECT_FALSE(cam->sees_layer(40));
}

TEST_F(render_camera, TheNullRendererDrawsNothingAndSaysSo) {
  renderer->draw_frame();
  EXPECT_FALSE(renderer->drawing());
  EXPECT_EQ(renderer->draw_calls(), 0);
  std::vector<uint8_t> rgba{1, 2, 3};
  glm::ivec2 size{5, 5};
  EXPECT_NE(renderer->read_pixels(rgba, size), "");
  EXPECT_TRUE(rgba.empty());
  EXPECT_EQ(size, glm::ivec2(0, 0));
  EXPECT_NE(renderer->save_screenshot(std::filesystem::temp_directory_path() / "hs-never.png"), "");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path() / "hs-never.png"));
  // The headless screen keeps its default size.
  EXPECT_EQ(draw_data->screen_size(), FrameDrawData::kDefaultScreenSize);
}

}  // namespace
}  // namespace hs
