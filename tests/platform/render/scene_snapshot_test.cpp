// The snapshot that lets a still 3D picture be kept: every input of the
// picture, changed alone, must make the next frame draw again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/render/scene_snapshot.h"

namespace hs {
namespace {

// Builds a minimal scene by hand and checks that a SceneSnapshot tells a repeated frame from a
// changed one. The first test records a fresh Scene, applies one change from a table, expects
// matches() to turn false, then records again; the second covers input that must not count, and
// clear(). Both items share one material while the sky has its own, so each can be changed apart.
// The frame points at the Scene's own draw_data, so a Scene must stay where it was built: a copy
// would still point at the first one's lists.
struct Scene {
  std::shared_ptr<Material> material = std::make_shared<Material>();
  std::shared_ptr<Material> sky = std::make_shared<Material>();
  std::shared_ptr<ScreenImage> texture = std::make_shared<ScreenImage>();
  FrameDrawData draw_data;
  RenderFrame frame;

  Scene() {
    frame.size = {320, 200};
    frame.quality = quality_for_level(2);
    frame.cameras.emplace_back();
    frame.cameras[0].rect = {0, 0, 320, 200};
    material->texture = texture;
    for (int i = 0; i < 2; ++i) {
      DrawItem& d = frame.items.emplace_back();
      d.mesh = std::make_shared<MeshData>();
      d.material = material;
      // Different positions and separate meshes make the two items distinct, so that swapping them
      // counts as a change.
      d.model[3] = glm::vec4(float(i), 0.0f, 5.0f, 1.0f);
    }
    frame.atmosphere.sky = sky;
    frame.draw_data = &draw_data;
  }
};

TEST(render_scene_snapshot, AStillFrameMatchesAndEveryChangeOfItsPictureDoesNot) {
  // Several entries write through a shared pointer and leave the frame's own pointers as they
  // were, so a snapshot that kept only pointers would miss them. The copied material is the
  // reverse: equal values behind a new pointer must count too.
  const std::vector<std::pair<std::string, std::function<void(Scene&)>>> changes = {
      {"window size", [](Scene& s) { s.frame.size.x = 321; }},
      {"quality", [](Scene& s) { s.frame.quality = quality_for_level(4); }},
      {"camera turned", [](Scene& s) { s.frame.cameras[0].view[3].x = 0.01f; }},
      {"camera's clear colour", [](Scene& s) { s.frame.cameras[0].clear_color.g = 0.5f; }},
      {"camera's colour filter", [](Scene& s) { s.frame.cameras[0].filters.push_back({}); }},
      {"focus blur distance", [](Scene& s) { s.frame.cameras[0].blurs.push_back({}); }},
      {"a second camera", [](Scene& s) { s.frame.cameras.push_back(s.frame.cameras[0]); }},
      {"object moved", [](Scene& s) { s.frame.items[1].model[3].y = 0.001f; }},
      {"object gone", [](Scene& s) { s.frame.items.pop_back(); }},
      {"objects swapped", [](Scene& s) { std::swap(s.frame.items[0], s.frame.items[1]); }},
      {"another mesh", [](Scene& s) { s.frame.items[0].mesh = std::make_shared<MeshData>(); }},
      {"another layer", [](Scene& s) { s.frame.items[0].layer = 3; }},
      {"detail level shown", [](Scene& s) { s.frame.items[0].shown_levels[0] = 1; }},
      {"bones bent", [](Scene& s) { s.frame.items[0].bones.assign(1, glm::mat4(2.0f)); }},
      {"colour changed in place", [](Scene& s) { s.material->color.r = 0.5f; }},
      {"tint changed in place", [](Scene& s) { s.material->tint.a = 0.5f; }},
      {"made double-sided", [](Scene& s) { s.material->double_sided = true; }},
      {"texture redrawn", [](Scene& s) { ++s.texture->version; }},
      {"another material of the same values", [](Scene& s) { s.frame.items[0].material = std::make_shared<Material>(*s.material); }},
      {"fog", [](Scene& s) { s.frame.atmosphere.fog = true; }},
      {"sun", [](Scene& s) { s.frame.atmosphere.sun_direction.x = 0.2f; }},
      {"sky colour changed in place", [](Scene& s) { s.sky->sky_top.b = 0.1f; }},
      {"particles", [](Scene& s) { s.draw_data.effects().emplace_back().particles.emplace_back(); }},
      {"a trail", [](Scene& s) { s.draw_data.trails().emplace_back(); }},
  };
  for (const auto& [what, change] : changes) {
    // A fresh Scene for each entry keeps the changes from piling up, so a failure belongs to the
    // one entry named.
    Scene s;
    SceneSnapshot snap;
    EXPECT_FALSE(snap.matches(s.frame)) << "nothing recorded yet";
    snap.record(s.frame);
    EXPECT_TRUE(snap.matches(s.frame)) << what << ": the same frame again";
    change(s);
    EXPECT_FALSE(snap.matches(s.frame)) << what;
    // Recorded as it now is (unless it moves every frame), it is still again.
    snap.record(s.frame);
    // A frame with effects or trails must not match even right after record(): the "particles" and
    // "a trail" entries expect false below, the rest true.
    const bool moving = !s.draw_data.effects().empty() || !s.draw_data.trails().empty();
    EXPECT_EQ(snap.matches(s.frame), !moving) << what << ", recorded";
  }
}

// Widgets are drawn over the picture every frame, so they never spoil it;
// and a snapshot cleared (the target made anew) draws again.
TEST(render_scene_snapshot, WidgetsLeaveThePictureStillAndClearingForgetsIt) {
  Scene s;
  SceneSnapshot snap;
  snap.record(s.frame);
  s.draw_data.screen().emplace_back();
  EXPECT_TRUE(snap.matches(s.frame));
  snap.clear();
  EXPECT_FALSE(snap.matches(s.frame));
}

}  // namespace
}  // namespace hs
