#include "hunt/setup/game_controller_mq.h"

#include "hunt/setup/levels_contoller_mq.h"
#include "platform/core/engine.h"
#include "platform/render/mesh_visual.h"
#include "platform/render/renderer.h"
#include "platform/render/view_camera.h"
#include "platform/ui/push_button.h"

namespace hs {

void Game_Controller_MQ::describe(ClassBuilder<Game_Controller_MQ>& c) {
  using G = Game_Controller_MQ;
  c.field("Snowfalling", &G::Snowfalling);
  c.field("Storm", &G::Storm);
  c.field("Raining", &G::Raining);
  c.field("water", &G::water);
  c.field("SnowCliff", &G::SnowCliff);
  c.field("SnowDirtEdge", &G::SnowDirtEdge);
  c.field("SnowGroudBrush", &G::SnowGroudBrush);
  c.field("SnowTrees", &G::SnowTrees);
  c.field("SnowWallRoof", &G::SnowWallRoof);
  c.field("SnowPiper", &G::SnowPiper);
  c.field("SnowTerrain", &G::SnowTerrain);
  c.field("SnowTexFased", &G::SnowTexFased);
  c.field("snowstone", &G::snowstone);
  c.field("ForestCliff", &G::ForestCliff);
  c.field("ForestDirtEdge", &G::ForestDirtEdge);
  c.field("ForestGroudBrush", &G::ForestGroudBrush);
  c.field("ForestTrees", &G::ForestTrees);
  c.field("ForestWallRoof", &G::ForestWallRoof);
  c.field("ForestPiper", &G::ForestPiper);
  c.field("ForestTerrain", &G::ForestTerrain);
  c.field("ForestTexFased", &G::ForestTexFased);
  c.field("foreststone", &G::foreststone);
  c.field("DesertCliff", &G::DesertCliff);
  c.field("DesertDirtEdge", &G::DesertDirtEdge);
  c.field("DesertGroudBrush", &G::DesertGroudBrush);
  c.field("DesertTrees", &G::DesertTrees);
  c.field("DesertWallRoof", &G::DesertWallRoof);
  c.field("DesertPiper", &G::DesertPiper);
  c.field("DesertTerrain", &G::DesertTerrain);
  c.field("DesertTexFased", &G::DesertTexFased);
  c.field("desertstone", &G::desertstone);
  c.field("CliffMesh", &G::CliffMesh);
  c.field("DirtEdgeMesh", &G::DirtEdgeMesh);
  c.field("GroundBrushMesh", &G::GroundBrushMesh);
  c.field("TreeMesh", &G::TreeMesh);
  c.field("WallMesh", &G::WallMesh);
  c.field("PipeMesh", &G::PipeMesh);
  c.field("TerrainMesh", &G::TerrainMesh);
  c.field("TexFasedMesh", &G::TexFasedMesh);
  c.field("stonemesh", &G::stonemesh);
  c.field("skyboxes", &G::skyboxes);
  c.field("SnowSound", &G::SnowSound);
  c.field("ForestSound", &G::ForestSound);
  c.field("DesertSound", &G::DesertSound);
  c.field("ScopeMaterial", &G::ScopeMaterial);
  c.field("ScopeCupemap", &G::ScopeCupemap);
  c.field("InfraredBtn", &G::InfraredBtn);
  c.operation("Infra_Active", &G::Infra_Active);
}

void Game_Controller_MQ::Infra_Active(PushButton* btn) {
  if (LevelsContoller_MQ* level = statics::LevelsContoller_MQ::instance.get()) level->Infra_Active(btn);
}

namespace {

// An unset reference is skipped, so a scene may leave out objects such as the water or the storm.
void show(const Ref<Object>& o, bool shown) {
  if (Object* obj = o.get()) obj->set_shown(shown);
}

// Colours come in as 0 to 255 and are divided down to 0 to 1: 152 becomes about 0.596, and the
// alpha of 255 becomes 1. Without a renderer nothing is set.
void fog(Engine& engine, float density, int r, int g, int b) {
  if (auto* renderer = engine.service<Renderer>()) {
    Atmosphere& a = renderer->atmosphere();
    a.fog = true;
    a.fog_density = density;
    a.fog_color = glm::vec4(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), 255.0f) / 255.0f;
  }
}

}  // namespace

// The entry number `sky` is 0 for snow, 1 for forest and 2 for desert, and it picks from both
// `skyboxes` and `ScopeCupemap`, so the two lists must keep the same order. Each list is checked
// by itself: a missing sky entry does not stop the scope map or the materials from being set.
void Game_Controller_MQ::apply_look(size_t sky, const std::vector<MaterialRef*>& materials) {
  Engine& e = engine();
  if (auto* renderer = e.service<Renderer>(); renderer && sky < skyboxes.size())
    if (auto m = skyboxes[sky].resolve(e)) renderer->atmosphere().sky = std::move(m);
  if (sky < ScopeCupemap.size())
    if (auto scope = ScopeMaterial.resolve(e)) scope->reflection = ScopeCupemap[sky];
  // Materials are matched to these groups by position alone, so the lists in on_create must follow
  // this order. The fourth material goes to TreeMesh, for example; swapping two entries would
  // still compile but dress the wrong scenery.
  const std::vector<Ref<MeshVisual>>* groups[] = {&CliffMesh,   &DirtEdgeMesh, &GroundBrushMesh,
                                                  &TreeMesh,    &WallMesh,     &PipeMesh,
                                                  &TerrainMesh, &TexFasedMesh, &stonemesh};
  for (size_t g = 0; g < std::size(groups) && g < materials.size(); ++g) {
    auto material = materials[g]->resolve(e);
    // A material that does not resolve leaves its group with the one it already has.
    if (!material) continue;
    for (auto& r : *groups[g])
      if (MeshVisual* mesh = r.get()) mesh->set_material(material);
  }
}

void Game_Controller_MQ::on_create() {
  instance.set(this);
  Engine& e = engine();
  e.set_audio_paused(false);
  // These are separate tests, not an else chain, so settings that a later branch does not touch
  // stay. With forest and snow both set, the water ends up hidden but the rain stays on, because
  // the snow branch never mentions it.
  if (Forest) {
    e.log("Forest");
    show(water, true);
    show(Raining, true);
    show(ForestSound, true);
    fog(e, 0.005f, 63, 36, 3);
    apply_look(1, {&ForestCliff, &ForestDirtEdge, &ForestGroudBrush, &ForestTrees, &ForestWallRoof, &ForestPiper,
                   &ForestTerrain, &ForestTexFased, &foreststone});
  }
  // This branch sets no fog, so the density and colour stay as the scene, or the forest branch
  // before it, left them.
  if (Desert) {
    show(water, false);
    show(Storm, true);
    show(DesertSound, true);
    show(Raining, false);
    e.log("Desert");
    apply_look(2, {&DesertCliff, &DesertDirtEdge, &DesertGroudBrush, &DesertTrees, &DesertWallRoof, &DesertPiper,
                   &DesertTerrain, &DesertTexFased, &desertstone});
  }
  if (Snow) {
    show(water, false);
    show(Snowfalling, true);
    show(SnowSound, true);
    e.log("snow");
    fog(e, 0.013f, 152, 152, 152);
    apply_look(0, {&SnowCliff, &SnowDirtEdge, &SnowGroudBrush, &SnowTrees, &SnowWallRoof, &SnowPiper, &SnowTerrain,
                   &SnowTexFased, &snowstone});
  }
}

void Game_Controller_MQ::on_start() {
  const int level = GlobalScripts::CurrLevelIndex;
  const LevelsContoller_MQ* levels = statics::LevelsContoller_MQ::instance.get();
  if (levels && levels->offers_infrared(level)) show(InfraredBtn, true);
}

void ThermalCamView::describe(ClassBuilder<ThermalCamView>& c) { c.field("NormalCam", &ThermalCamView::NormalCam); }

// Copied each frame because the other camera's field of view can change at any time while zooming.
// If either camera is missing, nothing is changed.
void ThermalCamView::on_frame() {
  ViewCamera* own = object().get<ViewCamera>();
  ViewCamera* normal = NormalCam.get();
  if (own && normal) own->set_field_of_view(normal->field_of_view());
}

}  // namespace hs
