// Off-screen animation under the renderer's camera test: players whose
// switch is off hold their pose while no camera sees their meshes and keep
// their clip time, headless, from the cameras' own math.
#include "tests/platform/render/visibility_fixture.h"

#include <cmath>
#include <functional>

namespace hs::test {
namespace {

using render_visibility = VisibilityTest;

TEST_F(render_visibility, UnseenPlayersHoldTheirPoseAndCatchUpWhenSeenAgain) {
  using Change = std::function<void(ViewCamera&, Object&)>;
  struct Case {
    const char* what;
    Change hide, show;
  };
  const Case cases[] = {
      {"behind the camera", [](ViewCamera&, Object& a) { a.transform().set_position({0, 0, -10}); },
       [](ViewCamera&, Object& a) { a.transform().set_position({0, 0, 10}); }},
      {"camera turned away", [](ViewCamera& c, Object&) { c.transform().set_euler({0, 180, 0}); },
       [](ViewCamera& c, Object&) { c.transform().set_euler({0, 0, 0}); }},
      {"beyond the far plane", [](ViewCamera& c, Object&) { c.set_clip_planes(0.3f, 5.0f); },
       [](ViewCamera& c, Object&) { c.set_clip_planes(0.3f, 1000.0f); }},
      {"on a layer the camera does not take",
       [](ViewCamera& c, Object& a) {
         c.set_layer_mask(~(1u << 5));
         a.find_path("Body")->set_layer(5);
       },
       [](ViewCamera& c, Object&) { c.set_layer_mask(0xFFFFFFFFu); }},
      {"camera switched off", [](ViewCamera& c, Object&) { c.set_enabled(false); },
       [](ViewCamera& c, Object&) { c.set_enabled(true); }},
      {"camera object hidden", [](ViewCamera& c, Object&) { c.object().set_shown(false); },
       [](ViewCamera& c, Object&) { c.object().set_shown(true); }},
      {"mesh hidden", [](ViewCamera&, Object& a) { mesh(a).set_shown(false); },
       [](ViewCamera&, Object& a) { mesh(a).set_shown(true); }},
  };
  ViewCamera& cam = camera();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Object& a = animal(std::string("A").append(std::to_string(n++)), {0, 0, 10});
    auto& player = *a.get<ClipPlayer>();
    frames(6);
    ASSERT_GT(leg(a).transform().local_position().z, 0.05f) << "seen at first, so it animates";

    c.hide(cam, a);
    const glm::vec3 held = leg(a).transform().local_position();
    const double t0 = player.clip_time("Walk");
    frames(15);
    EXPECT_EQ(leg(a).transform().local_position(), held) << "no pose written while unseen";
    EXPECT_NEAR(player.clip_time("Walk") - t0, 15 * kFrame, 1e-6) << "clip time runs on";

    c.show(cam, a);
    frames(1);
    const float now = float(std::fmod(player.clip_time("Walk"), 1.0));
    EXPECT_NEAR(leg(a).transform().local_position().z, now, 1e-4f) << "seen again: the pose of the clip's time";
    engine.destroy(a);
    frames(1);
  }
}

TEST_F(render_visibility, TheSwitchOnAnimatesWhateverTheCamerasSee) {
  ViewCamera& cam = camera();
  Object& behind = animal("Behind", {0, 0, -10}, true);
  Object& ahead = animal("Ahead", {0, 0, 10}, false);
  cam.set_enabled(false);  // nothing is seen at all
  frames(30);
  EXPECT_NEAR(leg(behind).transform().local_position().z, 0.5f, 1e-4f);
  EXPECT_EQ(leg(ahead).transform().local_position(), glm::vec3(0.0f)) << "switch off: unseen from the start";
}

TEST_F(render_visibility, WhatCountsAsSeen) {
  Object& plain = engine.create_object("NoMesh");
  Object& a = animal("A", {0, 0, 10});
  frames(1);
  EXPECT_TRUE(visibility->on_screen(plain)) << "no mesh: nothing to judge by";
  EXPECT_FALSE(visibility->on_screen(a)) << "no camera at all";

  ViewCamera& first = camera("First");
  frames(1);
  EXPECT_TRUE(visibility->on_screen(plain));
  EXPECT_TRUE(visibility->on_screen(a));

  // Spheres, not centres: a box out to the side is unseen until it is
  // scaled wide enough to reach into view.
  a.transform().set_position({-12, 0, 10});
  EXPECT_FALSE(visibility->on_screen(a));
  a.find_path("Body")->transform().set_local_scale({14, 1, 1});
  EXPECT_TRUE(visibility->on_screen(a));
  a.transform().set_position({0, 0, 10});
  a.find_path("Body")->transform().set_local_scale({1, 1, 1});

  // Any camera will do; one with no pixels to draw into sees nothing.
  first.transform().set_euler({0, 180, 0});
  EXPECT_FALSE(visibility->on_screen(a));
  ViewCamera& second = camera("Second", {0, 0, 30});
  second.transform().set_euler({0, 180, 0});
  frames(1);
  EXPECT_TRUE(visibility->on_screen(a));
  second.set_viewport({0.5f, 0.5f, 0.0f, 0.5f});
  EXPECT_FALSE(visibility->on_screen(a));
  second.set_viewport({0, 0, 1, 1});

  // A camera that is destroyed stops counting, and nothing dangles.
  engine.destroy(second.object());
  frames(1);
  EXPECT_FALSE(visibility->on_screen(a));
  first.transform().set_euler({0, 0, 0});
  EXPECT_TRUE(visibility->on_screen(a));
}

TEST_F(render_visibility, TheScreenShapeDecidesWhatIsAtTheSide) {
  // 7 m to the right at 10 m: inside a wide screen's view, outside a tall one's.
  camera();
  Object& a = animal("A", {7, 0, 10});
  frames(1);
  EXPECT_TRUE(visibility->on_screen(a)) << "1280 x 720";
  draw_data->set_screen_size({720, 1280});
  frames(1);
  EXPECT_FALSE(visibility->on_screen(a)) << "720 x 1280";
}

TEST_F(render_visibility, SkinnedMeshesAreJudgedWhereTheirBonesAre) {
  camera();
  Object& root = engine.create_object("Animal");
  root.transform().set_position({0, 0, 10});
  Object& tail = engine.create_object("Tail", &root);
  auto& v = root.add<MeshVisual>();
  SkinPiece piece;
  piece.size.size = glm::vec3(0.5f);
  v.set_skinned({tail.ref()}, {piece});
  frames(1);
  EXPECT_TRUE(visibility->on_screen(root));
  // The object stays in view while the one piece swings behind the camera...
  tail.transform().set_local_position({0, 0, -30});
  EXPECT_FALSE(visibility->on_screen(root));
  // ...and the other way round.
  root.transform().set_position({0, 0, -10});
  tail.transform().set_local_position({0, 0, 20});
  EXPECT_TRUE(visibility->on_screen(root));
}

}  // namespace
}  // namespace hs::test
