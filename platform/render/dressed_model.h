// DressedModel: the model a piece of scenery shows follows the material it
// is dressed in. A land dresses its scenery groups in its own palette; where
// colours alone would leave the piece looking wrong there (a pine in the
// desert), the piece names the model to show in that palette instead: an
// acacia or a cactus in the desert's, a fir under snow in the snow's. Its
// place, collider and the sight lines round it stay as they are.
//
// Authored fields: `materials` (material names) and `models` (generated
// model files under content/, one for each material). When it starts (after
// every creation, so after the land's dressing), the MeshVisual on its
// object takes the model of its material, if that is listed.
#pragma once

#include <string>
#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"

namespace hs {

class DressedModel : public Component {
 public:
  static void describe(ClassBuilder<DressedModel>& c);

  void on_start() override;

 private:
  std::vector<std::string> materials_;
  std::vector<std::string> models_;
};

}  // namespace hs
