// The hunt screen's small widgets, each on one screen object.
//
// fillimage: a bar that fills in 8 s of game time, then switches its own
// object off, empties, and switches off the objects of ItemsToDisable.
// fillerimg: a bar that fills in 6 s of game time and stays full.
// OnenableSlider: a panel that closes itself 5 s of game time after it is
// shown, each time it is shown.
// onEnableFail, onEnableSuccess: the first time their panel is shown they
// switch on `ADS` and every object of ItemstoDisable.
// SliderReadout: a text that shows a slider's whole value (the zoom step on
// the zoom slider's handle, 0 at the widest view).
#pragma once

#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace hs {

class WidgetImage;
class TextLabel;
class ValueSlider;

class SliderReadout : public Component {
 public:
  Ref<ValueSlider> slider;

  static void describe(ClassBuilder<SliderReadout>& c);
  void on_frame() override;
};

class fillimage : public Component {
 public:
  static constexpr float kRate = 0.125f;  // full after 8 game seconds

  Ref<WidgetImage> image;
  std::vector<Ref<Object>> ItemsToDisable;

  static void describe(ClassBuilder<fillimage>& c);
  void on_frame() override;
};

class fillerimg : public Component {
 public:
  static constexpr float kSeconds = 6.0f;

  Ref<WidgetImage> img;

  static void describe(ClassBuilder<fillerimg>& c);
  void on_frame() override;
};

class OnenableSlider : public Component {
 public:
  static constexpr double kShownSeconds = 5.0;

  static void describe(ClassBuilder<OnenableSlider>& c);
  void on_switched_on() override;
  Sequence close_later();
};

// What the level-failed and level-complete panels switch on when first shown.
class OutcomeExtras : public Component {
 public:
  Ref<Object> ADS;
  std::vector<Ref<Object>> ItemstoDisable;

  void on_start() override;
};

class onEnableFail : public OutcomeExtras {
 public:
  static void describe(ClassBuilder<onEnableFail>& c);
};

class onEnableSuccess : public OutcomeExtras {
 public:
  static void describe(ClassBuilder<onEnableSuccess>& c);
};

}  // namespace hs
