// AutoType: a typewriter text. Each time its object is switched on it
// copies `message1` into `message`, clears `guiText` and types the message
// into it letter by letter on game time: `StartTime` seconds before the
// first letter, then for each letter one frame and `letterPause` seconds.
// Switching the object on again starts over from an empty text.
#pragma once

#include <string>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace hs {

class TextLabel;

class AutoType : public Component {
 public:
  static void describe(ClassBuilder<AutoType>& c);

  void on_switched_on() override;

  float letterPause = 0.2f;
  float StartTime = 0.5f;
  Ref<TextLabel> guiText;
  std::string message1;
  std::string message;

 private:
  Sequence TypeText();
};

}  // namespace hs
