// The environment dressing by flag (forest, desert, snow, two at once), the
// infrared button of levels 13 and 14, the level manager's layouts and the
// thermal camera's zoom.
#include "tests/hunt/setup/setup_fixture.h"

namespace hs::test {
namespace {

// Names of the nine scenery groups' materials, in group order.
const char* const kGroups[] = {"Cliff", "DirtEdge", "GroudBrush", "Trees", "WallRoof", "Piper", "Terrain", "TexFased",
                               "stone"};

// Each material is named after its environment and its group, such as "ForestCliff", so a test can
// tell from a mesh's material both which look was applied and whether it went to the right group.
class Environment : public SetupTest {
 protected:
  // The dressing's objects, all hidden; one mesh per scenery group.
  void build(bool forest, bool desert, bool snow) {
    // The flags are read when the controller is created, so they are written before its object is
    // shown.
    statics::Game_Controller_MQ::Forest = forest;
    statics::Game_Controller_MQ::Desert = desert;
    statics::Game_Controller_MQ::Snow = snow;
    Object& root = engine.create_object("Environment");
    // Hidden while it is being filled. Showing it at the end lets the creation run with every
    // reference in place.
    root.set_shown(false);
    auto& g = root.add<Game_Controller_MQ>();
    auto hidden = [&](const char* name) {
      Object& o = engine.create_object(name, &root);
      o.set_shown(false);
      return o.ref();
    };
    g.Snowfalling = hidden("Snowfalling");
    g.Storm = hidden("Storm");
    g.Raining = hidden("Raining");
    g.water = hidden("Water");
    g.SnowSound = hidden("SnowSound");
    g.ForestSound = hidden("ForestSound");
    g.DesertSound = hidden("DesertSound");
    g.InfraredBtn = hidden("Infrared");
    // This table, the two after it and the table of mesh lists all follow the order of kGroups. An
    // entry out of place would pair a mesh with another group's name.
    MaterialRef* forest_m[] = {&g.ForestCliff,   &g.ForestDirtEdge, &g.ForestGroudBrush,
                               &g.ForestTrees,   &g.ForestWallRoof, &g.ForestPiper,
                               &g.ForestTerrain, &g.ForestTexFased, &g.foreststone};
    MaterialRef* desert_m[] = {&g.DesertCliff,   &g.DesertDirtEdge, &g.DesertGroudBrush,
                               &g.DesertTrees,   &g.DesertWallRoof, &g.DesertPiper,
                               &g.DesertTerrain, &g.DesertTexFased, &g.desertstone};
    MaterialRef* snow_m[] = {&g.SnowCliff,   &g.SnowDirtEdge, &g.SnowGroudBrush, &g.SnowTrees,   &g.SnowWallRoof,
                             &g.SnowPiper,   &g.SnowTerrain,  &g.SnowTexFased,   &g.snowstone};
    std::vector<Ref<MeshVisual>>* groups[] = {&g.CliffMesh,   &g.DirtEdgeMesh, &g.GroundBrushMesh,
                                              &g.TreeMesh,    &g.WallMesh,     &g.PipeMesh,
                                              &g.TerrainMesh, &g.TexFasedMesh, &g.stonemesh};
    for (size_t i = 0; i < 9; ++i) {
      for (auto [env, refs] : {std::pair{"Forest", forest_m}, std::pair{"Desert", desert_m}, std::pair{"Snow", snow_m}}) {
        auto m = std::make_shared<Material>();
        m->name = std::string(env) + kGroups[i];
        *refs[i] = MaterialRef{"", m};
      }
      Object& mesh = engine.create_object(std::string("Mesh") + kGroups[i], &root);
      auto& visual = mesh.add<MeshVisual>();
      // All meshes start with the same material of the scene, so one that was never dressed can be
      // recognised.
      visual.set_material(scene_look);
      groups[i]->push_back(Ref<MeshVisual>(&visual));
      meshes.push_back(&visual);
    }
    // Snow, forest, desert is the order the controller counts in: the tests expect sky and scope
    // reflection 0 for snow, 1 for forest and 2 for desert.
    for (const char* sky : {"SnowSky", "ForestSky", "DesertSky"}) {
      auto m = std::make_shared<Material>();
      m->name = sky;
      g.skyboxes.push_back(MaterialRef{"", m});
    }
    scope = std::make_shared<Material>();
    g.ScopeMaterial = MaterialRef{"", scope};
    for (int i = 0; i < 3; ++i) g.ScopeCupemap.push_back(std::make_shared<CubeImage>());
    controller_obj = &g;
    // Stand for the scene's own settings. The desert and the hunt without a flag must leave the
    // fog off, and the density of 0.02 differs from those of forest and snow.
    renderer->atmosphere().fog = false;
    renderer->atmosphere().fog_density = 0.02f;
    // Starts from the paused state, so that audio found running afterwards was resumed by the
    // controller.
    engine.set_audio_paused(true);
    root.set_shown(true);
    frames(1);
  }
  // Follows the reference without a check, so it is meant for the references that build() fills.
  bool shown(const Ref<Object>& o) const { return o->shown_self(); }
  std::string sky() const { return renderer->atmosphere().sky ? renderer->atmosphere().sky->name : ""; }
  // Every scenery group wears the material of `env`.
  void expect_materials(const std::string& env) const {
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(meshes[i]->material()->name, env + kGroups[i]);
  }

  Game_Controller_MQ* controller_obj = nullptr;
  // Filled by build() in group order and never emptied there. A test that builds twice has to
  // clear it first, or the first nine entries would still point into the old scene.
  std::vector<MeshVisual*> meshes;
  std::shared_ptr<Material> scene_look = std::make_shared<Material>();
  std::shared_ptr<Material> scope;
};

TEST_F(Environment, ForestBringsRainWaterBrownFogAndItsLook) {
  build(true, false, false);
  auto& g = *controller_obj;
  EXPECT_EQ(statics::Game_Controller_MQ::instance.get(), &g);
  EXPECT_FALSE(engine.audio_paused());
  EXPECT_TRUE(shown(g.Raining) && shown(g.water) && shown(g.ForestSound));
  EXPECT_FALSE(shown(g.Storm) || shown(g.Snowfalling) || shown(g.DesertSound) || shown(g.SnowSound));
  const Atmosphere& a = renderer->atmosphere();
  EXPECT_TRUE(a.fog);
  EXPECT_FLOAT_EQ(a.fog_density, 0.005f);
  // The colour is written in steps of 0 to 255 and divided down to the 0 to 1 range that the
  // renderer's value uses.
  EXPECT_EQ(a.fog_color, glm::vec4(63.0f, 36.0f, 3.0f, 255.0f) / 255.0f);
  EXPECT_EQ(sky(), "ForestSky");
  EXPECT_EQ(scope->reflection, g.ScopeCupemap[1]);
  expect_materials("Forest");
  std::vector<std::string> lines;
  for (auto& e : engine.events().drain())
    if (e.kind == "log") lines.push_back(e.value);
  // The whole list is compared, so the forest has to log its line exactly once and nothing else
  // may be logged beside it.
  EXPECT_EQ(lines, std::vector<std::string>{"Forest"});
}

TEST_F(Environment, DesertKeepsTheScenesFogAndBringsTheStorm) {
  build(false, true, false);
  auto& g = *controller_obj;
  EXPECT_FALSE(shown(g.water) || shown(g.Raining));
  EXPECT_TRUE(shown(g.Storm) && shown(g.DesertSound));
  EXPECT_FALSE(renderer->atmosphere().fog);
  EXPECT_FLOAT_EQ(renderer->atmosphere().fog_density, 0.02f);
  EXPECT_EQ(sky(), "DesertSky");
  EXPECT_EQ(scope->reflection, g.ScopeCupemap[2]);
  expect_materials("Desert");
}

TEST_F(Environment, SnowFallsInGreyFog) {
  build(false, false, true);
  auto& g = *controller_obj;
  EXPECT_TRUE(shown(g.Snowfalling) && shown(g.SnowSound));
  EXPECT_FALSE(shown(g.water) || shown(g.Storm) || shown(g.Raining));
  EXPECT_TRUE(renderer->atmosphere().fog);
  EXPECT_FLOAT_EQ(renderer->atmosphere().fog_density, 0.013f);
  EXPECT_EQ(renderer->atmosphere().fog_color, glm::vec4(152.0f, 152.0f, 152.0f, 255.0f) / 255.0f);
  EXPECT_EQ(sky(), "SnowSky");
  EXPECT_EQ(scope->reflection, g.ScopeCupemap[0]);
  expect_materials("Snow");
}

// The forest is applied first and the desert after it. The desert replaces sky, reflection and
// materials and puts water and rain away, but sets no fog and leaves the forest's sound on, so
// those two remain.
TEST_F(Environment, WithTwoFlagsTheLaterOneWinsWhereBothTouch) {
  build(true, true, false);
  auto& g = *controller_obj;
  EXPECT_FLOAT_EQ(renderer->atmosphere().fog_density, 0.005f) << "the forest fog stays";
  EXPECT_EQ(sky(), "DesertSky");
  EXPECT_EQ(scope->reflection, g.ScopeCupemap[2]);
  expect_materials("Desert");
  EXPECT_FALSE(shown(g.water) || shown(g.Raining));
  EXPECT_TRUE(shown(g.Storm) && shown(g.ForestSound) && shown(g.DesertSound));
}

TEST_F(Environment, NoFlagKeepsTheScenesOwnLook) {
  build(false, false, false);
  EXPECT_EQ(sky(), "");
  for (auto* m : meshes) EXPECT_EQ(m->material(), scene_look);
  EXPECT_FALSE(renderer->atmosphere().fog);
  EXPECT_FALSE(engine.audio_paused()) << "the menus' audio pause ends with any hunt";
}

TEST_F(Environment, TheInfraredButtonShowsOnLevels13And14Only) {
  // 12 and 15 lie directly beside the two levels that offer the button, so a range that is one too
  // wide on either side is caught.
  for (int level : {12, 13, 14, 15}) {
    SCOPED_TRACE(level);
    // Every level gets a scene of its own, because the button is shown or hidden once, when the
    // controller is created.
    engine.open_empty_scene("Hunt");
    meshes.clear();
    GlobalScripts::CurrLevelIndex = level;
    // The level controller says which levels offer it, as the level table does.
    engine.create_object("Levels").add<LevelsContoller_MQ>().InfraredLevels = {13, 14};
    build(true, false, false);
    EXPECT_EQ(shown(controller_obj->InfraredBtn), level == 13 || level == 14);
  }
}

TEST_F(Environment, TheInfraredButtonReachesTheLevelControllerWhereThereIsOne) {
  build(false, false, true);
  controller_obj->Infra_Active(button);  // a scene without a level controller: nothing happens
  EXPECT_EQ(store->read_int("Pressed"), 0);
  engine.open_empty_scene("Hunt");
  meshes.clear();
  build(false, false, true);
  controller_for(13, 6, {"Stag", "Bear"}, std::vector<int32_t>(15, 1));
  // Called by name with the button's object as its argument, the way a scene's button reaches it.
  // The call has to be found, or the checks after it would say nothing.
  ASSERT_TRUE(controller_obj->call("Infra_Active", Value(button->object().ref())));
  EXPECT_TRUE(controller->infrared_on());
  EXPECT_EQ(store->read_int("Pressed"), 1);
  EXPECT_FALSE(button->interactable());
}

TEST_F(Environment, TheLevelManagerShowsTheLayoutOfAMissionLevel) {
  // The layouts belong to levels 15 to 29, and the level less 15 is the layout's index: 15 shows
  // the first and 29 the last. 14 gives -1 and 30 gives 15, which match none, so all fifteen stay
  // hidden.
  for (int level : {14, 15, 29, 30}) {
    SCOPED_TRACE(level);
    engine.open_empty_scene("Hunt");
    GlobalScripts::CurrLevelIndex = level;
    Object& root = engine.create_object("LevelManager");
    root.set_shown(false);
    auto& manager = root.add<Level_Managerss_MQ>();
    for (int m = 0; m < 15; ++m) {
      Object& layout = engine.create_object("Mission" + std::to_string(m), &root);
      layout.set_shown(false);
      manager.levels.push_back(layout.ref());
    }
    root.set_shown(true);
    frames(1);
    EXPECT_EQ(statics::Level_Managerss_MQ::instance.get(), &manager);
    for (int m = 0; m < 15; ++m) EXPECT_EQ(manager.levels[size_t(m)]->shown_self(), m == level - 15) << m;
  }
}

TEST_F(Environment, TheThermalCameraZoomsWithThePlayersCamera) {
  Object& eye = engine.create_object("FPSCamera");
  auto& normal_cam = eye.add<ViewCamera>();
  Object& thermal = engine.create_object("AnimalCamera");
  auto& cam = thermal.add<ViewCamera>();
  thermal.add<ThermalCamView>().NormalCam = Ref<ViewCamera>(&normal_cam);
  normal_cam.set_field_of_view(12.0f);
  frames(1);
  EXPECT_FLOAT_EQ(cam.field_of_view(), 12.0f);
  // The second change shows that the zoom is followed from frame to frame and not copied once at
  // the start.
  normal_cam.set_field_of_view(4.0f);
  frames(1);
  EXPECT_FLOAT_EQ(cam.field_of_view(), 4.0f);
}

}  // namespace
}  // namespace hs::test
