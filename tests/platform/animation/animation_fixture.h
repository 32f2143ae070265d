// Small scenes for the animation tests: an engine with an empty scene, a
// rig of named children, clips built in code, and a component that counts
// the operations clip events call.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/clip_player.h"
#include "platform/animation/motion_clip.h"
#include "platform/animation/on_screen_test.h"
#include "platform/core/engine.h"

namespace hs::test {

// Records every call of its operations, with the argument.
class EventCounter : public Component {
 public:
  static void describe(ClassBuilder<EventCounter>& c) {
    c.operation("Footstep", &EventCounter::footstep);
    c.operation("Mark", &EventCounter::mark);
  }
  void footstep() { ++footsteps; }
  void mark(Value v) { marks.push_back(v.as_string()); }
  int footsteps = 0;
  std::vector<std::string> marks;
};

// A clip moving one child's position from a to b over length seconds.
inline std::shared_ptr<MotionClip> slide_clip(std::string name, std::string path, glm::vec3 a, glm::vec3 b,
                                              float length, WrapMode wrap = WrapMode::kLoop) {
  auto c = std::make_shared<MotionClip>();
  c->name = std::move(name);
  c->wrap = wrap;
  ClipTrack t;
  t.path = std::move(path);
  t.position = {{0.0f, a}, {length, b}};
  c->tracks.push_back(std::move(t));
  EXPECT_EQ(c->finish(false), "");
  return c;
}

// A clip holding one child still at p.
inline std::shared_ptr<MotionClip> hold_clip(std::string name, std::string path, glm::vec3 p, float length) {
  return slide_clip(std::move(name), std::move(path), p, p, length);
}

class AnimationTest : public ::testing::Test {
 protected:
  AnimationTest() {
    engine.events().set_echo(false);
    engine.open_empty_scene();
  }

  // An object with a child "Body/Leg" (positions start at the origin).
  Object& rig(const std::string& name = "Animal") {
    Object& root = engine.create_object(name);
    Object& body = engine.create_object("Body", &root);
    engine.create_object("Leg", &body);
    return root;
  }
  Object& leg(Object& root) { return *root.find_path("Body/Leg"); }

  void frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) engine.run_frame(dt);
  }

  bool logged(const std::string& part) {
    for (auto& e : engine.events().pending())
      if (e.value.find(part) != std::string::npos) return true;
    return false;
  }
  int count_logged(const std::string& part) {
    int n = 0;
    for (auto& e : engine.events().pending()) n += e.value.find(part) != std::string::npos;
    return n;
  }

  static constexpr double kFrame = 1.0 / 60.0;
  Engine engine;
};

}  // namespace hs::test
