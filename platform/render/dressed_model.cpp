/*
 * Swaps an object's mesh once, at start, by looking up its current material name in two parallel
 * lists and loading the model at the same index.
 */
#include "platform/render/dressed_model.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/mesh_visual.h"

namespace hs {

void DressedModel::describe(ClassBuilder<DressedModel>& c) {
  c.field("materials", &DressedModel::materials_);
  c.field("models", &DressedModel::models_);
}

void DressedModel::on_start() {
  MeshVisual* visual = object().get<MeshVisual>();
  if (!visual || !visual->material()) return;
  if (materials_.size() != models_.size()) {
    engine().log("DressedModel on " + object().path() + ": " + std::to_string(materials_.size()) + " materials but " +
                 std::to_string(models_.size()) + " models");
    return;
  }
  const std::string& dressed = visual->material()->name;
  for (size_t i = 0; i < materials_.size(); ++i) {
    // An entry already on show is skipped without ending the search, so set_model runs at most
    // once and never for the model in place.
    if (materials_[i] != dressed || visual->model_path() == models_[i]) continue;
    if (std::string err = visual->set_model(models_[i]); !err.empty())
      engine().log("DressedModel on " + object().path() + ": " + err);
    return;
  }
}

}  // namespace hs
