// loadingcustom: `LoadIT` destroys its own object. Bound in the scene only.
#pragma once

#include "platform/core/class_registry.h"
#include "platform/core/component.h"

namespace hs {

class loadingcustom : public Component {
 public:
  void LoadIT();
  static void describe(ClassBuilder<loadingcustom>& c) { c.operation("LoadIT", &loadingcustom::LoadIT); }
};

}  // namespace hs
