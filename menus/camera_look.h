// CameraLookSc: the gun viewer. On the turntable the rifle turns on the
// spot at 10 degrees a second in the last swipe direction, and a swipe of a
// whole unit or more adds 10 degrees a second per unit while it lasts. The
// five part buttons send the camera to a station near the butt, body,
// magazine, scope or muzzle, looking at that part; Back returns it to the
// overview at (0, 0, -2) over 2 s and resumes the turntable.
#pragma once

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace hs {

class CameraLookSc : public Component {
 public:
  static constexpr float kTurnDegrees = 10.0f;
  static constexpr double kTweenSeconds = 2.0;

  Ref<Object> gun;
  Ref<Object> backBut, body, mag, scope, muzzle;
  Ref<Object> backbuLook, bodyLook, magLook, scopeLook, muzzleLook;
  Ref<Object> targetPos, targetLook;
  bool rotate = true;
  int32_t horizontalValue = 0;
  float speed = 1.0f;

  void on_create() override;
  void on_frame() override;
  void on_after_frame() override;

  void ButtFun() { go_to(backBut, backbuLook); }
  void bodyFun() { go_to(body, bodyLook); }
  void MagFun() { go_to(mag, magLook); }
  void scopeFun() { go_to(scope, scopeLook); }
  void MuzzleFun() { go_to(muzzle, muzzleLook); }
  void Back();

  static void describe(ClassBuilder<CameraLookSc>& c);

 private:
  void go_to(const Ref<Object>& station, const Ref<Object>& look);
};

}  // namespace hs
