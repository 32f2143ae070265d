/*
 * Turns the static rifle index into one visible model; a negative index falls back to model 0 too.
 */
#include "menus/chosen_rifle_model.h"

#include "state/game_state.h"

namespace hs {

void ChosenRifleModel::on_switched_on() {
  const int chosen = statics::Guns_Selection_MQ::g_no;
  const size_t shown = chosen >= 0 && size_t(chosen) < models.size() ? size_t(chosen) : 0;
  for (size_t k = 0; k < models.size(); ++k)
    if (Object* m = models[k].get()) m->set_shown(k == shown);
}

}  // namespace hs
