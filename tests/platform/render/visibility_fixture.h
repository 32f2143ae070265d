// A small headless scene for the on-screen tests: a camera at the origin
// looking along +Z, and animals (a root with a box mesh on its "Body" and
// a "Body/Leg" that a looping clip slides forwards).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/animation/clip_player.h"
#include "platform/animation/motion_clip.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/camera_visibility.h"
#include "platform/render/frame_draw_data.h"
#include "platform/render/mesh_visual.h"
#include "platform/render/view_camera.h"

namespace hs::test {

// Slides path from the origin to +1 Z over a second, looping.
inline std::shared_ptr<MotionClip> walk_clip(const std::string& path) {
  auto c = std::make_shared<MotionClip>();
  c->name = "Walk";
  c->wrap = WrapMode::kLoop;
  ClipTrack t;
  t.path = path;
  t.position = {{0.0f, glm::vec3(0.0f)}, {1.0f, glm::vec3(0, 0, 1)}};
  c->tracks.push_back(std::move(t));
  EXPECT_EQ(c->finish(false), "");
  return c;
}

class VisibilityTest : public ::testing::Test {
 protected:
  VisibilityTest() {
    engine.events().set_echo(false);
    engine.open_empty_scene("Visibility");
    draw_data = &engine.add_service(std::make_unique<FrameDrawData>());
    visibility = static_cast<CameraVisibility*>(
        &engine.add_service<OnScreenTest>(std::make_unique<CameraVisibility>(engine)));
  }

  ViewCamera& camera(const std::string& name = "Cam", const glm::vec3& at = glm::vec3(0.0f)) {
    Object& o = engine.create_object(name);
    o.transform().set_position(at);
    return o.add<ViewCamera>();
  }

  // Root at `at`, mesh on Body, the clip on Body/Leg.
  Object& animal(const std::string& name, const glm::vec3& at, bool animate_off_screen = false) {
    Object& root = engine.create_object(name);
    root.transform().set_position(at);
    Object& body = engine.create_object("Body", &root);
    engine.create_object("Leg", &body);
    body.add<MeshVisual>().set_primitive(MeshShape::Box, {glm::vec3(1.0f), 0.5f, 1.0f});
    auto& player = root.add<ClipPlayer>();
    player.add_clip(walk_clip("Body/Leg"));
    player.set_animate_off_screen(animate_off_screen);
    return root;
  }
  static Object& leg(Object& a) { return *a.find_path("Body/Leg"); }
  static MeshVisual& mesh(Object& a) { return *a.find_path("Body")->get<MeshVisual>(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.run_frame(kFrame);
  }

  static constexpr double kFrame = 1.0 / 60.0;
  Engine engine;
  FrameDrawData* draw_data = nullptr;
  CameraVisibility* visibility = nullptr;
};

}  // namespace hs::test
