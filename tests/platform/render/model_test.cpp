// Generated model files: what a bad file reports, and real frames of a
// rigid and a skinned model with detail levels under the virtual display.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/frame_draw_data.h"
#include "platform/render/mesh_visual.h"
#include "platform/render/model_file.h"
#include "platform/render/render_classes.h"
#include "platform/render/renderer.h"
#include "platform/render/testing/render_test_display.h"
#include "platform/render/view_camera.h"
#include "tests/platform/core/content_dir.h"

namespace hs {
namespace {

using test::ContentDir;

// A square 0.8 m across facing -Z (towards a camera at the origin looking
// along +Z), counter-clockwise from the front, at x, with every vertex on
// `uv` and bone `bone`.
std::string square(float x, float half, const std::string& uv, int bone, std::string& pos, std::string& uvs,
                   std::string& bones, std::string& idx, int& n) {
  // The square comes back through the reference parameters: each call appends to the same four
  // lists and moves n on, so one level can hold several squares.
  auto num = [](float v) { return std::to_string(v); };
  // Corners run right-bottom, left-bottom, left-top, right-top. For the first triangle, b - a is
  // (-2h, 0, 0) and c - a is (-2h, 2h, 0), whose cross product has z = -4h², so the face points to
  // -Z. Another corner order could turn it away from the camera.
  const float xs[4] = {x + half, x - half, x - half, x + half}, ys[4] = {-half, -half, half, half};
  for (int i = 0; i < 4; ++i) {
    pos += (pos.empty() ? "" : ", ") + num(xs[i]) + ", " + num(ys[i]) + ", 0";
    uvs += (uvs.empty() ? "" : ", ") + uv;
    bones += (bones.empty() ? "" : ", ") + std::to_string(bone);
  }
  // Two triangles share the diagonal 0-2. With n = 4, the second square gets 4, 5, 6, 4, 6, 7. n
  // must grow after this loop, or the indices would skip past the vertices just written.
  for (int k : {0, 1, 2, 0, 2, 3}) idx += (idx.empty() ? "" : ", ") + std::to_string(n + k);
  n += 4;
  return {};
}

// Level 0 samples the red texel of a two-texel palette, level 1 (from
// 20 m) the green one, so the colour tells the level drawn. `skinned`
// adds a second square 1 m to the left on bone 1.
std::string two_level_model(bool skinned) {
  std::string out = R"({"format": "huntscope-model", "version": 1, )";
  // The names belong to the whole model, while each level carries its own bone number per vertex.
  // A level with bone numbers but no names here is refused.
  if (skinned) out += R"("bones": ["Body", "Head"], )";
  out += R"("lods": [)";
  for (int level = 0; level < 2; ++level) {
    // Lists and vertex count start afresh for each level, since a level's indices count from its
    // own first vertex.
    std::string pos, uvs, bones, idx;
    int n = 0;
    // These are the centres of the two texels in a row two wide, and all corners share one point,
    // so no blend of red and green can appear across the square.
    const std::string uv = level == 0 ? "0.25, 0.5" : "0.75, 0.5";
    square(0.0f, 0.4f, uv, 0, pos, uvs, bones, idx, n);
    if (skinned) square(-1.0f, 0.4f, uv, 1, pos, uvs, bones, idx, n);
    out += std::string(level ? ", " : "") + R"({"distance": )" + (level ? "20" : "0") + R"(, "positions": [)" + pos +
           R"(], "uvs": [)" + uvs + "]" + (skinned ? R"(, "bones": [)" + bones + "]" : "") + R"(, "indices": [)" +
           idx + "]}";
  }
  return out + "]}";
}

TEST(render_model, BadFilesAreRefusedWithTheReason) {
  const std::string head = R"({"format": "huntscope-model", "version": 1, )";
  // A sound triangle for the cases to build on, so that the fault a case adds is the one the
  // reader has to report.
  const std::string tri = R"("positions": [0,0,0, 1,0,0, 0,1,0], "uvs": [0,0, 0,0, 0,0])";
  struct Case {
    const char* what;
    std::string text;
    const char* expect;
  } cases[] = {
      {"not JSON", "{", "not valid JSON"},
      {"another format", R"({"format": "mesh", "version": 1, "lods": []})", "format"},
      {"no levels", head + R"("lods": []})", "lods"},
      {"first level not at 0", head + R"("lods": [{"distance": 5, )" + tri + R"(, "indices": [0, 1, 2]}]})",
       "distance 0"},
      {"levels out of order",
       head + R"("lods": [{"distance": 0, )" + tri + R"(, "indices": [0, 1, 2]}, {"distance": 0, )" + tri +
           R"(, "indices": [0, 1, 2]}]})",
       "level 1: distance 0 is not beyond"},
      {"index out of range", head + R"("lods": [{"distance": 0, )" + tri + R"(, "indices": [0, 1, 3]}]})",
       "index 3 is not a vertex"},
      {"not whole triangles", head + R"("lods": [{"distance": 0, )" + tri + R"(, "indices": [0, 1]}]})",
       "whole number of triangles"},
      {"uvs short", head + R"("lods": [{"distance": 0, "positions": [0,0,0, 1,0,0, 0,1,0], "uvs": [0,0], "indices": [0,1,2]}]})",
       "\"uvs\" has 1"},
      {"positions not in threes",
       head + R"("lods": [{"distance": 0, "positions": [0,0,0, 1], "uvs": [0,0], "indices": [0,0,0]}]})",
       "not a multiple of 3"},
      {"bone beyond the names",
       head + R"("bones": ["Root"], "lods": [{"distance": 0, )" + tri + R"(, "bones": [0, 0, 1], "indices": [0,1,2]}]})",
       "vertex 2 names bone 1"},
      {"bones without names", head + R"("lods": [{"distance": 0, )" + tri + R"(, "bones": [0, 0, 0], "indices": [0,1,2]}]})",
       "no \"bones\" list"},
      {"a number that is not finite", head + R"("lods": [{"distance": 0, "positions": [0,0,0, 1,0,0, 0,1,"x"], "uvs": [0,0, 0,0, 0,0], "indices": [0,1,2]}]})",
       "other than a number"},
  };
  for (const Case& c : cases) {
    // A fresh model for each case, so levels found afterwards could not be left over from an
    // earlier one.
    ModelData m;
    const std::string err = model_from_text(c.text, m);
    EXPECT_NE(err.find(c.expect), std::string::npos) << c.what << ": " << err;
    EXPECT_FALSE(m.levels) << c.what;
  }
}

TEST(render_model, AGoodFileHasItsLevelsBonesAndFlatNormals) {
  ModelData m;
  ASSERT_EQ(model_from_text(two_level_model(true), m), "");
  ASSERT_TRUE(m.levels);
  ASSERT_EQ(m.levels->size(), 2u);
  EXPECT_EQ((*m.levels)[1].distance, 20.0f);
  EXPECT_EQ(m.bones, (std::vector<std::string>{"Body", "Head"}));
  EXPECT_EQ(m.highest_bone, 1);
  const MeshData& fine = *(*m.levels)[0].mesh;
  EXPECT_TRUE(fine.skinned);
  ASSERT_EQ(fine.vertices.size(), 8u);
  // Vertices 0 to 3 are the body's square and 4 to 7 the head's, so vertex 5 must carry bone 1.
  EXPECT_EQ(fine.vertices[5].bone, 1.0f);
  // No normals in the file: each face lit flat, facing where its winding says.
  for (const MeshVertex& v : fine.vertices) EXPECT_NEAR(v.normal.z, -1.0f, 1e-5f);
  ModelData rigid;
  ASSERT_EQ(model_from_text(two_level_model(false), rigid), "");
  EXPECT_FALSE((*rigid.levels)[0].mesh->skinned);
}

TEST(render_model, DetailLevelsFollowDistanceAndFieldOfViewWithoutFlicker) {
  // Picking needs just the distances, so the levels go without meshes. The last argument of the
  // picker is the level drawn before, with -1 for none.
  DetailLevels levels{{0.0f, nullptr}, {35.0f, nullptr}, {90.0f, nullptr}};
  EXPECT_EQ(pick_detail_level(levels, 10.0f, -1), 0);
  EXPECT_EQ(pick_detail_level(levels, 35.0f, -1), 1);
  EXPECT_EQ(pick_detail_level(levels, 200.0f, -1), 2);
  // Moving out switches at the boundary; coming back in only 10 % inside it.
  EXPECT_EQ(pick_detail_level(levels, 36.0f, 0), 1);
  // The way back from level 1 opens at 35 * 0.9 = 31.5 m: 33 m still holds level 1, and 31 m lets
  // go of it.
  EXPECT_EQ(pick_detail_level(levels, 33.0f, 1), 1);
  EXPECT_EQ(pick_detail_level(levels, 31.0f, 1), 0);
  EXPECT_EQ(pick_detail_level(levels, 10.0f, 2), 0) << "a jump lands on the right level";
  // Through an 8 degree scope, 200 m looks like about 28 m at 60 degrees.
  const float scoped = detail_distance(200.0f, glm::perspective(glm::radians(8.0f), 1.5f, 0.3f, 1000.0f));
  // The distance scales by the ratio of the half-angle tangents: 200 * 0.0699 / 0.5774 is about
  // 24.2 m, which is under 35 and so picks level 0. At 60 degrees the ratio is 1 and the distance
  // stays as it is.
  EXPECT_NEAR(scoped, 200.0f * std::tan(glm::radians(4.0f)) / std::tan(glm::radians(30.0f)), 0.1f);
  EXPECT_EQ(pick_detail_level(levels, scoped, -1), 0);
  EXPECT_NEAR(detail_distance(50.0f, glm::perspective(glm::radians(60.0f), 1.5f, 0.3f, 1000.0f)), 50.0f, 0.01f);
}

// Shared setup for the drawing tests: two model files on disk, an engine with an empty scene, an
// open display, a camera and a two-colour material.
class RenderModel : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("models/box.model.json", two_level_model(false));
    dir.write("models/animal.model.json", two_level_model(true));
    engine = std::make_unique<Engine>(EngineConfig{dir.root(), 1});
    register_render_classes(engine->classes());
    engine->events().set_echo(false);
    engine->open_empty_scene("Models");
    gl = std::make_unique<RenderHarness>(*engine);
    if (std::string why = gl->open(kW, kH); !why.empty()) {
      // A machine without a display skips the test, while other trouble opening it is a failure.
      // Both leave SetUp here, and the test body then does not run, so it never meets the null
      // camera.
      if (gl->display_missing()) GTEST_SKIP() << why;
      FAIL() << why;
    }
    Object& o = engine->create_object("Cam");
    cam = &o.add<ViewCamera>();
    cam->set_clear(CameraClear::Color);
    // Opaque black differs from both texels, so a black pixel means that no square covered it.
    cam->set_clear_color({0, 0, 0, 1});
    palette = std::make_shared<Material>();
    // Without lighting the texel colours reach the screen unchanged, which lets the tests compare
    // pixels exactly.
    palette->unlit = true;
    auto img = std::make_shared<ScreenImage>();
    img->width = 2;
    img->height = 1;
    img->pixels = {255, 0, 0, 255, 0, 255, 0, 255};
    palette->texture = img;
  }

  // Counts log events still pending whose text contains the part, without removing them.
  int logs_naming(const std::string& part) const {
    int n = 0;
    for (const GameEvent& e : engine->events().pending())
      if (e.kind == "log" && e.value.find(part) != std::string::npos) ++n;
    return n;
  }

  static constexpr int kW = 160, kH = 120;
  // Members are destroyed in reverse order, so the harness goes before the engine it was built on,
  // and the content directory outlives both.
  ContentDir dir;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<RenderHarness> gl;
  ViewCamera* cam = nullptr;
  std::shared_ptr<Material> palette;
};

using render_model_gl = RenderModel;

TEST_F(render_model_gl, ARigidModelDrawsItsLevelForTheDistanceAndTheView) {
  Object& o = engine->create_object("Rock");
  auto& v = o.add<MeshVisual>();
  ASSERT_EQ(v.set_model("models/box.model.json"), "");
  v.set_material(palette);
  const glm::u8vec4 red(255, 0, 0, 255), green(0, 255, 0, 255);
  o.transform().set_position({0, 0, 6});
  EXPECT_EQ(gl->run().at(kW / 2, kH / 2), red) << "fine level near";
  o.transform().set_position({0, 0, 30});
  EXPECT_EQ(gl->run().at(kW / 2, kH / 2), green) << "coarse level from 20 m";
  // At 8 degrees, 30 m counts as about 3.6 m. That is well inside 18 m, where level 1 gives way,
  // so the level drawn before cannot hold the coarse one.
  cam->set_field_of_view(8.0f);
  EXPECT_EQ(gl->run().at(kW / 2, kH / 2), red) << "a scope brings the fine level back";
}

TEST_F(render_model_gl, ASkinnedModelFollowsAMovedBone) {
  Object& animal = engine->create_object("Animal");
  animal.transform().set_position({0, 0, 6});
  Object& body = engine->create_object("Body", &animal);
  Object& head = engine->create_object("Head", &animal);
  head.transform().set_local_position({-1.0f, 0, 0});
  auto& v = animal.add<MeshVisual>();
  // The bones are given in the order of the file's names: 0 is the body, 1 the head. The head
  // already stands at x = -1, where the file has its square.
  ASSERT_EQ(v.set_model("models/animal.model.json", {body.ref(), head.ref()}), "");
  v.set_material(palette);
  const glm::u8vec4 red(255, 0, 0, 255), black(0, 0, 0, 255);
  const int left = kW / 2 - 20;  // 1 m to the left at 6 m
  Pixels rest = gl->run();
  EXPECT_EQ(rest.at(kW / 2, kH / 2), red);
  EXPECT_EQ(rest.at(left, kH / 2), red);
  // The head moves 2 m from its rest place, which carries its square from x = -1 to x = 1.
  head.transform().set_local_position({1.0f, 0, 0});
  Pixels moved = gl->run();
  EXPECT_EQ(moved.at(left, kH / 2), black);
  // The mirror image of the left pixel: 160 - 60 = 100, 20 pixels right of the centre.
  EXPECT_EQ(moved.at(kW - left, kH / 2), red);
  EXPECT_EQ(moved.at(kW / 2, kH / 2), red) << "the body stays";
  // Both squares are in one mesh, so two bones still cost a single draw.
  EXPECT_EQ(gl->renderer().mesh_draw_calls(), 1);
}

TEST_F(render_model_gl, AModelThatCannotLoadIsToldOnceAndDrawsNothing) {
  dir.write("models/broken.model.json", R"({"format": "huntscope-model", "version": 1, "lods": [{"distance": 3}]})");
  // Three objects share each bad file, to show that the log has one line per file and not one per
  // object.
  for (int i = 0; i < 3; ++i) {
    Object& o = engine->create_object("Tree" + std::to_string(i));
    o.transform().set_position({0, 0, 6});
    o.add<MeshVisual>().set_model("models/broken.model.json");
    Object& m = engine->create_object("Ghost" + std::to_string(i));
    m.add<MeshVisual>().set_model("models/missing.model.json");
  }
  // Animal bones the component does not have.
  Object& deer = engine->create_object("Deer");
  auto& dv = deer.add<MeshVisual>();
  // The file itself is good, but its highest bone is 1 and no bones were passed, so the fault lies
  // with this component and the log names its object.
  EXPECT_NE(dv.set_model("models/animal.model.json").find("moves bone 1 but the component has 0"), std::string::npos);
  EXPECT_FALSE(dv.drawable());
  EXPECT_EQ(logs_naming("broken.model.json"), 1);
  EXPECT_EQ(logs_naming("missing.model.json"), 1);
  EXPECT_EQ(logs_naming("Deer"), 1);
  // The trees stand 6 m ahead, where a loaded square would cover the centre pixel.
  EXPECT_EQ(gl->run().at(kW / 2, kH / 2), glm::u8vec4(0, 0, 0, 255));
  EXPECT_EQ(gl->renderer().mesh_draw_calls(), 0);
}

}  // namespace
}  // namespace hs
