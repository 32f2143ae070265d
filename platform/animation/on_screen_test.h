// OnScreenTest: what a renderer tells animation about what the cameras see.
//
// Animated components whose "animate off screen" switch is off ask this
// service whether their object is seen; when it says no, their clips keep
// time and fire their events but skip writing poses. Without the service
// everything counts as seen. A renderer adds its own:
//   engine.add_service<OnScreenTest>(std::make_unique<MyTest>(...));
#pragma once

#include "platform/core/service.h"

namespace hs {

class Object;

class OnScreenTest : public Service {
 public:
  // Whether any camera may see root or its children this frame.
  virtual bool on_screen(const Object& root) const = 0;
};

}  // namespace hs
