/*
 * Removes the whole object that carries the component, not just the component.
 */
#include "state/loadingcustom.h"

#include "platform/core/engine.h"

namespace hs {

void loadingcustom::LoadIT() { engine().destroy(object()); }

}  // namespace hs
