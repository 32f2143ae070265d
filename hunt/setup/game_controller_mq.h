// Game_Controller_MQ: dresses the one hunt map as forest, desert or snow
// from the environment flags when the hunt scene is created: weather and
// water, the ambient loop, fog, sky, the scope's reflection map and one
// material per scenery group. The three flags are tested in turn (forest,
// desert, snow), so with two set the later one wins wherever both touch
// the same setting; with none set the scene keeps its own look. It also
// releases the audio pause that the menus left, and shows the infrared
// button on levels 13 and 14, whose press it passes to the level controller
// (the button lives on a canvas that scenes without a level controller share).
//
// ThermalCamView keeps the camera on its object at the field of view of
// another (the animal camera of the infrared view zooms with the scope).
#pragma once

#include <memory>
#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/material.h"
#include "state/game_state.h"

namespace hs {

class MeshVisual;
class PushButton;
class ViewCamera;

class Game_Controller_MQ : public Component, public statics::Game_Controller_MQ {
 public:
  static void describe(ClassBuilder<Game_Controller_MQ>& c);

  Ref<Object> Snowfalling;
  Ref<Object> Storm;
  Ref<Object> Raining;
  Ref<Object> water;
  MaterialRef SnowCliff, SnowDirtEdge, SnowGroudBrush, SnowTrees, SnowWallRoof, SnowPiper, SnowTerrain, SnowTexFased,
      snowstone;
  MaterialRef ForestCliff, ForestDirtEdge, ForestGroudBrush, ForestTrees, ForestWallRoof, ForestPiper, ForestTerrain,
      ForestTexFased, foreststone;
  MaterialRef DesertCliff, DesertDirtEdge, DesertGroudBrush, DesertTrees, DesertWallRoof, DesertPiper, DesertTerrain,
      DesertTexFased, desertstone;
  std::vector<Ref<MeshVisual>> CliffMesh, DirtEdgeMesh, GroundBrushMesh, TreeMesh, WallMesh, PipeMesh, TerrainMesh,
      TexFasedMesh, stonemesh;
  std::vector<MaterialRef> skyboxes;
  Ref<Object> SnowSound;
  Ref<Object> ForestSound;
  Ref<Object> DesertSound;
  MaterialRef ScopeMaterial;
  std::vector<std::shared_ptr<const CubeImage>> ScopeCupemap;
  Ref<Object> InfraredBtn;

  // The infrared button's press: Infra_Active of the scene's level
  // controller (nothing in a scene without one).
  void Infra_Active(PushButton* btn);

  void on_create() override;
  void on_start() override;

 private:
  // One environment's look: sky and scope map entry, and its nine
  // materials in the order of the scenery groups.
  void apply_look(size_t sky, const std::vector<MaterialRef*>& materials);
};

class ThermalCamView : public Component {
 public:
  static void describe(ClassBuilder<ThermalCamView>& c);

  Ref<ViewCamera> NormalCam;

  void on_frame() override;
};

}  // namespace hs
