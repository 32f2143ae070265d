// Scene files declare the render components by name; materials come from
// content/materials by name or inline, are shared, and swap at run time;
// the atmosphere follows the scene. All headless, on the null renderer.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/class_registry.h"
#include "platform/render/color_filter.h"
#include "platform/render/focus_blur.h"
#include "platform/render/frame_draw_data.h"
#include "platform/render/image_file.h"
#include "platform/render/mesh_visual.h"
#include "platform/render/render_classes.h"
#include "platform/render/renderer.h"
#include "platform/render/scene_atmosphere.h"
#include "platform/render/view_camera.h"
#include "tests/platform/core/content_dir.h"

namespace hs {
namespace {

using test::ContentDir;

// Drives the whole path from JSON text to live render components. The fixture writes material
// files into a content folder, and open adds the scene files, builds a new engine with its
// services and opens the scene, handing back the loader's error text, empty on success. Tests then
// read the components, the renderer's shared materials and atmosphere, or the event queue.
// Problems show up in two ways: some make open fail, while others are only logged and leave the
// scene running. Extra files and more_classes must be in place before open is called.
class RenderContent : public ::testing::Test {
 protected:
  // A material's name is its file name without the extension, so bark.json answers to "bark".
  RenderContent() {
    dir.write("materials/bark.json", R"({"color": [0.5, 0.25, 0, 1], "texture": {"checker": {"cells": 4}}})");
    dir.write("materials/sky_forest.json", R"({"sky": {"top": [0, 0, 1], "horizon": [1, 1, 1], "bottom": [0, 1, 0]}})");
    dir.write("materials/scope_lens.json",
              R"({"color": [0.1, 0.1, 0.1], "reflection": {"top": [1, 1, 1], "horizon": [0.5, 0.5, 0.5], "bottom": [0, 0, 0]}, "reflectivity": 0.7})");
  }

  // May be called several times in one test. Each call replaces the engine along with its objects,
  // materials and renderer, so pointers taken from an earlier scene must not be used afterwards.
  std::string open(const std::string& scene_json) {
    dir.write("scenes.json", R"({"scenes": [{"index": 0, "name": "Range", "file": "range.json"},
                                           {"index": 1, "name": "Plain", "file": "plain.json"}]})");
    dir.write("range.json", scene_json);
    // An empty second scene, used to see what is left over once the first one is gone.
    dir.write("plain.json", R"({"objects": []})");
    engine = std::make_unique<Engine>(EngineConfig{dir.root(), 1});
    // Types have to be known before the scene opens, because the loader looks them up by the names
    // in the file.
    register_render_classes(engine->classes());
    if (more_classes) more_classes(engine->classes());
    engine->events().set_echo(false);
    if (auto e = engine->scene_table().load(dir.root() / "scenes.json"); !e.empty()) return e;
    // The services go in before the scene opens, so that the atmosphere it declares has a renderer
    // to land in; tests read it straight after open.
    engine->add_service(std::make_unique<FrameDrawData>());
    renderer = &engine->add_service(std::make_unique<Renderer>(*engine));
    return engine->open_scene_now("Range");
  }

  // Looks at the queue without emptying it, so several checks can be made in a row. Two calls
  // joined by && may be satisfied by two different log events.
  bool logged(const std::string& part) const {
    for (const GameEvent& e : engine->events().pending())
      if (e.kind == "log" && e.value.find(part) != std::string::npos) return true;
    return false;
  }

  ContentDir dir;
  std::unique_ptr<Engine> engine;
  // Owned by the engine and set anew by each open.
  Renderer* renderer = nullptr;
  // Classes of a test's own, registered with the render ones.
  std::function<void(ClassRegistry&)> more_classes;
};

using render_content = RenderContent;

TEST_F(render_content, ASceneFileSetsEveryComponentsFields) {
  ASSERT_EQ(open(R"({"objects": [
    {"name": "Look", "components": [{"type": "SceneAtmosphere", "fog": true, "fog_color": [0.25, 0.14, 0.01, 1],
      "fog_density": 0.005, "sky": "sky_forest", "ambient": [0.2, 0.2, 0.2], "sun_direction": [0, -1, 0]}]},
    {"name": "Tree", "layer": 3, "components": [{"type": "MeshVisual", "shape": "cylinder", "radius": 0.3, "height": 4,
      "center": [0, 2, 0], "material": "bark"}]},
    {"name": "Stone", "components": [{"type": "MeshVisual", "shape": "sphere", "radius": 0.4, "shown": false,
      "material": {"color": [0.4, 0.4, 0.4], "unlit": true}}]},
    {"name": "FPSCamera", "components": [
      {"type": "ViewCamera", "depth": 2, "layer_mask": -738197525, "clear": "depth", "field_of_view": 35,
       "near": 0.1, "far": 2000, "viewport": [0, 0, 0.5, 1]},
      {"type": "ColorFilter", "ramp": [[0, 0, 0], [1, 0, 0]], "strength": 0.5},
      {"type": "FocusBlur", "focus_distance": 3, "focus_range": 2, "max_radius": 4}]}
  ]})"),
            "");
  const Atmosphere& a = renderer->atmosphere();
  EXPECT_TRUE(a.fog);
  EXPECT_FLOAT_EQ(a.fog_density, 0.005f);
  // The sky was given by name, so a filled pointer means sky_forest.json was found and read.
  ASSERT_TRUE(a.sky);
  EXPECT_EQ(a.sky->sky_top, glm::vec3(0, 0, 1));

  auto* tree = engine->find("Tree")->get<MeshVisual>();
  EXPECT_EQ(tree->shape(), MeshShape::Cylinder);
  ASSERT_TRUE(tree->material());
  EXPECT_EQ(tree->material()->name, "bark");
  EXPECT_EQ(tree->material()->color, glm::vec4(0.5f, 0.25f, 0.0f, 1.0f));
  ASSERT_TRUE(tree->material()->texture);
  // bark.json gives only the number of cells, so 64 is the width a checker gets by default.
  EXPECT_EQ(tree->material()->texture->width, 64);
  EXPECT_TRUE(tree->drawable());
  auto* stone = engine->find("Stone")->get<MeshVisual>();
  EXPECT_FALSE(stone->drawable()) << "shown: false hides it";
  // Hiding a mesh does not skip its material: it is still built and ready for when the mesh is
  // shown.
  ASSERT_TRUE(stone->material());
  EXPECT_TRUE(stone->material()->unlit);

  auto* cam = engine->find("FPSCamera")->get<ViewCamera>();
  EXPECT_EQ(cam->depth(), 2.0f);
  // The file holds the mask as a signed 32-bit number, and its bits are kept as they are:
  // 4294967296 - 738197525 = 3556769771, which is 0xD3FFFFEB. Layers 2, 4, 26, 27 and 29 are the
  // ones left out.
  EXPECT_EQ(cam->layer_mask(), 0xD3FFFFEBu);
  EXPECT_EQ(cam->clear(), CameraClear::DepthOnly);
  EXPECT_EQ(cam->field_of_view(), 35.0f);
  EXPECT_EQ(cam->near_plane(), 0.1f);
  EXPECT_EQ(cam->far_plane(), 2000.0f);
  // Half the width and the full height of the default 1280 by 720 screen.
  EXPECT_EQ(cam->pixel_rect(), glm::ivec4(0, 0, 640, 720));
  auto* filter = engine->find("FPSCamera")->get<ColorFilter>();
  EXPECT_EQ(filter->ramp().size(), 2u);
  EXPECT_EQ(filter->strength(), 0.5f);
  EXPECT_EQ(engine->find("FPSCamera")->get<FocusBlur>()->focus_distance(), 3.0f);
}

TEST_F(render_content, MaterialsAreSharedAndSwapAtRunTime) {
  ASSERT_EQ(open(R"({"objects": [
    {"name": "A", "components": [{"type": "MeshVisual", "material": "bark"}]},
    {"name": "B", "components": [{"type": "MeshVisual", "material": "bark"}]},
    {"name": "Scope", "components": [{"type": "MeshVisual", "shape": "cylinder", "material": "scope_lens"}]}
  ]})"),
            "");
  auto* a = engine->find("A")->get<MeshVisual>();
  auto* b = engine->find("B")->get<MeshVisual>();
  // This compares pointers, not contents, so two equal copies would fail.
  EXPECT_EQ(a->material(), b->material()) << "one name, one material";
  // A change to a shared material shows on every user (the scope's reflection per environment).
  auto lens = engine->find("Scope")->get<MeshVisual>()->material();
  ASSERT_TRUE(lens && lens->reflection);
  auto snow = make_gradient_cube({1, 1, 1}, {0.9f, 0.9f, 0.9f}, {0.8f, 0.8f, 0.8f});
  // The change is made through the renderer's store, yet it shows through the pointer taken from
  // the mesh, as both refer to one object.
  renderer->materials().get("scope_lens")->reflection = snow;
  EXPECT_EQ(lens->reflection, snow);

  auto infrared = std::make_shared<Material>();
  infrared->color = {1, 0.3f, 0, 1};
  infrared->unlit = true;
  // A material made in code needs no file: once added, it is found by name like the others.
  renderer->materials().add("Infrared", infrared);
  EXPECT_TRUE(a->set_material("Infrared"));
  EXPECT_EQ(a->material(), infrared);
  EXPECT_EQ(b->material()->name, "bark") << "the other user keeps its material";
  EXPECT_FALSE(a->set_material("NoSuchMaterial"));
  EXPECT_EQ(a->material(), infrared) << "a failed swap keeps the old material";
  // Here the material itself is passed instead of its name. The store returns the same bark object
  // that B still holds, so the two match again.
  a->set_material(renderer->materials().get("bark"));
  EXPECT_EQ(a->material(), b->material());
}

TEST_F(render_content, BadContentIsReportedWithItsPlace) {
  struct Case {
    const char* scene;
    const char* expect;  // a piece of the loader's error
  };
  // The cases cover unknown words, an unknown key, a wrong count of numbers, paths that leave the
  // content folder by climbing or by being absolute, a missing picture, and a skinned piece that
  // is not a primitive. Each mistake sits in the scene file itself, and that makes open fail.
  const Case cases[] = {
      {R"({"objects": [{"name": "X", "components": [{"type": "MeshVisual", "shape": "teapot"}]}]})", "teapot"},
      {R"({"objects": [{"name": "X", "components": [{"type": "ViewCamera", "clear": "skybox"}]}]})", "skybox"},
      {R"({"objects": [{"name": "X", "components": [{"type": "MeshVisual", "material": {"colour": [1, 0, 0]}}]}]})",
       "colour"},
      {R"({"objects": [{"name": "X", "components": [{"type": "MeshVisual", "material": {"color": [1, 0]}}]}]})",
       "3 or 4 numbers"},
      {R"({"objects": [{"name": "X", "components": [{"type": "MeshVisual", "material": {"texture": "../../etc/passwd"}}]}]})",
       "inside the content folder"},
      {R"({"objects": [{"name": "X", "components": [{"type": "MeshVisual", "material": {"texture": "/etc/hostname"}}]}]})",
       "inside the content folder"},
      {R"({"objects": [{"name": "X", "components": [{"type": "MeshVisual", "material": {"texture": "missing.png"}}]}]})",
       "missing.png"},
      {R"({"objects": [{"name": "X", "components": [{"type": "MeshVisual", "shape": "skinned", "pieces": [{"shape": "terrain"}]}]}]})",
       "primitive"},
  };
  for (const Case& c : cases) {
    // Every case gets a new engine, so nothing from one failed load can affect the next.
    const std::string err = open(c.scene);
    EXPECT_NE(err.find(c.expect), std::string::npos) << "error: " << err;
    EXPECT_NE(err.find("X"), std::string::npos) << "names the object: " << err;
  }
}

TEST_F(render_content, AMissingMaterialOrBadGridIsLoggedAndDoesNotStopTheScene) {
  dir.write("materials/broken.json", R"({"color": "red"})");
  ASSERT_EQ(open(R"({"objects": [
    {"name": "Ghost", "components": [{"type": "MeshVisual", "material": "NoSuchMaterial"}]},
    {"name": "Broken", "components": [{"type": "MeshVisual", "material": "broken"}]},
    {"name": "Ground", "components": [{"type": "MeshVisual", "shape": "terrain", "resolution": 3, "heights": [0, 1]}]}
  ]})"),
            "");
  auto* ghost = engine->find("Ghost")->get<MeshVisual>();
  ASSERT_TRUE(ghost->material());
  EXPECT_EQ(ghost->material()->color, glm::vec4(1, 0, 1, 1)) << "drawn magenta so the gap shows";
  EXPECT_TRUE(logged("Ghost") && logged("NoSuchMaterial"));
  EXPECT_TRUE(logged("broken.json"));
  auto* ground = engine->find("Ground")->get<MeshVisual>();
  EXPECT_FALSE(ground->drawable());
  // Resolution 3 asks for a 3 by 3 grid, and the scene gives only two heights.
  EXPECT_NE(ground->mesh_error().find("needs 9 heights"), std::string::npos);
  EXPECT_TRUE(logged("Ground"));
}

TEST_F(render_content, SceneFilesNameGeneratedModelsInsideTheContentFolder) {
  // Positions are flat triples and uvs flat pairs, so nine and six numbers both describe three
  // vertices.
  dir.write("models/rock.model.json", R"({"format": "huntscope-model", "version": 1, "lods": [
    {"distance": 0, "positions": [0,0,0, 1,0,0, 0,1,0], "uvs": [0,0, 1,0, 0,1], "indices": [0, 1, 2]}]})");
  dir.write("outside.model.json", "{}");
  ASSERT_EQ(open(R"({"objects": [
    {"name": "RockA", "components": [{"type": "MeshVisual", "shape": "model", "model": "models/rock.model.json"}]},
    {"name": "RockB", "components": [{"type": "MeshVisual", "shape": "model", "model": "models/./rock.model.json"}]},
    {"name": "Climber", "components": [{"type": "MeshVisual", "shape": "model", "model": "models/../../outside.model.json"}]}
  ]})"),
            "");
  auto* a = engine->find("RockA")->get<MeshVisual>();
  EXPECT_EQ(a->shape(), MeshShape::Model);
  ASSERT_TRUE(a->drawable()) << a->mesh_error();
  EXPECT_EQ(a->mesh()->indices.size(), 3u);
  EXPECT_TRUE(engine->find("RockB")->get<MeshVisual>()->drawable()) << "a path that stays inside is fine";
  auto* climber = engine->find("Climber")->get<MeshVisual>();
  EXPECT_FALSE(climber->drawable());
  // From models, the first ".." reaches the content folder and the second leaves it. The refusal
  // is kept on the mesh and logged, while open still succeeds.
  EXPECT_NE(climber->mesh_error().find("not a file inside the content folder"), std::string::npos)
      << climber->mesh_error();
  EXPECT_TRUE(logged("Climber"));
}

TEST_F(render_content, TheQualityLevelIsLookedUpEachFrame) {
  ASSERT_EQ(open(R"({"objects": []})"), "");
  auto* draw = engine->service<FrameDrawData>();
  // Starting from 0 makes the first pass demand a scale above zero at the lowest level.
  float last_scale = 0.0f;
  for (int level : {0, 1, 2, 3, 4}) {
    engine->set_quality_level(level);
    // A new level takes effect during a frame, so the renderer's quality is read only after one
    // has run.
    engine->run_frame(1.0 / 60.0);
    const RenderQuality& q = renderer->quality();
    EXPECT_GT(q.render_scale, last_scale) << "level " << level << " draws a larger picture than the one below";
    last_scale = q.render_scale;
    // The renderer passes this share on to the draw data, so the two must agree after each frame.
    EXPECT_EQ(draw->particle_share(), q.particle_share) << level;
  }
  EXPECT_EQ(last_scale, 1.0f);
  engine->set_quality_level(0);
  engine->run_frame(1.0 / 60.0);
  EXPECT_FALSE(renderer->quality().focus_blur);
  EXPECT_LT(draw->particle_share(), 1.0f);
  // A level past the end is held at the top entry and gives the full scale of 1.
  engine->set_quality_level(99);  // beyond the table: its top
  engine->run_frame(1.0 / 60.0);
  EXPECT_EQ(renderer->quality().render_scale, 1.0f);
}

TEST_F(render_content, EachSceneStartsFromItsOwnAtmosphere) {
  ASSERT_EQ(open(R"({"objects": [{"name": "Look", "components": [{"type": "SceneAtmosphere", "fog": true}]}]})"), "");
  EXPECT_TRUE(renderer->atmosphere().fog);
  // Set-up code changes it at run time...
  renderer->atmosphere().fog_density = 0.013f;
  // Fog is now off, which is also its default, so only the density can show that the next scene
  // really resets the atmosphere.
  renderer->atmosphere().fog = false;
  EXPECT_FALSE(renderer->atmosphere().fog);
  // ...and a scene without a SceneAtmosphere gets the defaults back.
  ASSERT_EQ(engine->open_scene_now("Plain"), "");
  EXPECT_FALSE(renderer->atmosphere().fog);
  // Comparing with a freshly made Atmosphere keeps the test right if the default density changes.
  EXPECT_FLOAT_EQ(renderer->atmosphere().fog_density, Atmosphere{}.fog_density);
  // Opening the first scene again applies its declared fog afresh; the run-time change does not
  // survive.
  ASSERT_EQ(engine->open_scene_now("Range"), "");
  EXPECT_TRUE(renderer->atmosphere().fog);
}

// A game component holding per-environment looks, as set-up code does.
class LookTable : public Component {
 public:
  // The strings are the keys a scene file uses; each is tied to the member that the loader fills.
  static void describe(ClassBuilder<LookTable>& c) {
    c.field("skies", &LookTable::skies);
    c.field("reflections", &LookTable::reflections);
  }
  // Each entry is a name or an inline material, turned into a real one by resolve, which needs the
  // engine.
  std::vector<MaterialRef> skies;
  // Entries may be null, and such an entry keeps its place in the list.
  std::vector<std::shared_ptr<const CubeImage>> reflections;
};

TEST_F(render_content, GameFieldsHoldMaterialListsAndCubeMaps) {
  // Has to be set before open, which registers these classes just ahead of loading the scene. It
  // stays set for the second open below.
  more_classes = [](ClassRegistry& r) { register_class<LookTable>(r); };
  // Four by four pixels of four bytes each, 64 in all.
  std::vector<uint8_t> px(4 * 4 * 4, 200);
  for (const char* f : {"px", "nx", "py", "ny", "pz", "nz"}) ASSERT_EQ(write_png(dir.root() / "cube" / (std::string(f) + ".png"), 4, 4, px), "");
  ASSERT_EQ(open(R"({"objects": [{"name": "Setup", "components": [{"type": "LookTable",
    "skies": ["sky_forest", {"sky": {"top": [1, 0, 0]}}],
    "reflections": [{"faces": ["cube/px.png", "cube/nx.png", "cube/py.png", "cube/ny.png", "cube/pz.png", "cube/nz.png"]},
                    {"top": [1, 1, 1], "horizon": [0, 0, 0], "bottom": [0, 0, 0]}, null]}]}]})"),
            "");
  auto* t = engine->find("Setup")->get<LookTable>();
  ASSERT_EQ(t->skies.size(), 2u);
  // Resolving a name gives the shared object from the renderer's store, not a copy.
  EXPECT_EQ(t->skies[0].resolve(*engine), renderer->materials().get("sky_forest"));
  ASSERT_TRUE(t->skies[1].resolve(*engine));
  EXPECT_EQ(t->skies[1].resolve(*engine)->sky_top, glm::vec3(1, 0, 0));
  ASSERT_EQ(t->reflections.size(), 3u);
  ASSERT_TRUE(t->reflections[0]);
  // Faces keep the order of the file, so index 5 is nz.png, the last one listed.
  EXPECT_EQ(t->reflections[0]->faces[5]->width, 4);
  ASSERT_TRUE(t->reflections[1]);
  // The null in the scene becomes an empty pointer, which is why the list still counts three.
  EXPECT_FALSE(t->reflections[2]);
  // A cube whose faces differ in size is refused at load.
  ASSERT_EQ(write_png(dir.root() / "cube/nz.png", 2, 2, std::vector<uint8_t>(16, 0)), "");
  // The new engine reads the pictures again, so it meets the 2 by 2 nz.png beside five faces of 4
  // by 4. This error comes back from open and stops the scene.
  const std::string err = open(R"({"objects": [{"name": "Setup", "components": [{"type": "LookTable",
    "reflections": [{"faces": ["cube/px.png", "cube/nx.png", "cube/py.png", "cube/ny.png", "cube/pz.png", "cube/nz.png"]}]}]}]})");
  EXPECT_NE(err.find("differs in size"), std::string::npos) << err;
}

TEST_F(render_content, PicturesLoadFromContentFiles) {
  // Four RGBA pixels: red and green in the top row, blue and half-transparent white in the bottom
  // one. Different colours reveal a flipped or mirrored picture, and the 128 reveals lost or
  // premultiplied alpha.
  std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  ASSERT_EQ(write_png(dir.root() / "textures/tiny.png", 2, 2, px), "");
  dir.write("materials/tiny.json", R"({"texture": "textures/tiny.png"})");
  ASSERT_EQ(open(R"({"objects": [{"name": "T", "components": [{"type": "MeshVisual", "material": "tiny"}]}]})"), "");
  auto tex = engine->find("T")->get<MeshVisual>()->material()->texture;
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width, 2);
  EXPECT_EQ(tex->pixels, px) << "rows top to bottom, as written";
}

}  // namespace
}  // namespace hs
