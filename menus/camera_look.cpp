/*
 * Turns the gun in front of the camera or moves the camera between part stations, with rotate
 * choosing which. on_frame reads the swipe and applies the steady spin; on_after_frame then adds
 * the swipe's own spin or, off the turntable, eases the camera toward targetPos and aims it at
 * targetLook. The part buttons only move those two markers and clear rotate, while Back sets it
 * again and tweens the camera home.
 */
#include "menus/camera_look.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "kits/touch_input/virtual_input.h"
#include "kits/tween/tweens.h"
#include "platform/core/engine.h"

namespace hs {

void CameraLookSc::describe(ClassBuilder<CameraLookSc>& c) {
  c.field("gun", &CameraLookSc::gun);
  c.field("backBut", &CameraLookSc::backBut);
  c.field("body", &CameraLookSc::body);
  c.field("mag", &CameraLookSc::mag);
  c.field("scope", &CameraLookSc::scope);
  c.field("muzzle", &CameraLookSc::muzzle);
  c.field("backbuLook", &CameraLookSc::backbuLook);
  c.field("bodyLook", &CameraLookSc::bodyLook);
  c.field("magLook", &CameraLookSc::magLook);
  c.field("scopeLook", &CameraLookSc::scopeLook);
  c.field("muzzleLook", &CameraLookSc::muzzleLook);
  c.field("targetPos", &CameraLookSc::targetPos);
  c.field("targetLook", &CameraLookSc::targetLook);
  c.field("rotate", &CameraLookSc::rotate);
  c.field("horizontalValue", &CameraLookSc::horizontalValue);
  c.field("speed", &CameraLookSc::speed);
  c.operation("ButtFun", &CameraLookSc::ButtFun);
  c.operation("bodyFun", &CameraLookSc::bodyFun);
  c.operation("MagFun", &CameraLookSc::MagFun);
  c.operation("scopeFun", &CameraLookSc::scopeFun);
  c.operation("MuzzleFun", &CameraLookSc::MuzzleFun);
  c.operation("Back", &CameraLookSc::Back);
}

void CameraLookSc::on_create() {
  speed = 1.0f;
  rotate = true;
}

void CameraLookSc::on_frame() {
  const VirtualInput* input = engine().service<VirtualInput>();
  const float axis = input ? input->axis(VirtualInput::kMouseX) : 0.0f;
  // Truncation drops swipes under one unit: an axis of 0.9 gives 0 and keeps the last direction,
  // while -2.4 gives -2 and turns speed to -1.
  horizontalValue = static_cast<int32_t>(std::trunc(axis));
  if (horizontalValue > 0) speed = 1.0f;
  else if (horizontalValue < 0) speed = -1.0f;
  if (rotate)
    if (Object* g = gun.get())
      g->transform().rotate_local({0.0f, -kTurnDegrees * speed * static_cast<float>(engine().clock().game_delta()), 0.0f});
}

void CameraLookSc::on_after_frame() {
  const float dt = static_cast<float>(engine().clock().game_delta());
  if (rotate) {
    // Added to the turn from on_frame: a value of 2 with speed 1 makes -10 - 20 = -30 degrees a
    // second.
    if (Object* g = gun.get())
      g->transform().rotate_local({0.0f, -kTurnDegrees * static_cast<float>(horizontalValue) * dt, 0.0f});
    return;
  }
  Transform& t = transform();
  // Each frame covers 2 * dt of the distance left, 4% at 0.02 s, and the clamp stops a frame over
  // half a second from overshooting.
  if (Object* p = targetPos.get()) t.set_position(glm::mix(t.position(), p->transform().position(), glm::clamp(2.0f * dt, 0.0f, 1.0f)));
  if (Object* l = targetLook.get())
    if (Tweens* tweens = engine().service<Tweens>()) {
      TweenSettings s;
      s.seconds = kTweenSeconds;
      tweens->look_at(object(), l->transform().position(), s);
    }
}

void CameraLookSc::go_to(const Ref<Object>& station, const Ref<Object>& look) {
  rotate = false;
  if (Object* p = targetPos.get())
    if (Object* s = station.get()) p->transform().set_position(s->transform().position());
  if (Object* l = targetLook.get())
    if (Object* s = look.get()) l->transform().set_position(s->transform().position());
}

void CameraLookSc::Back() {
  // Leaving the station mode first keeps on_after_frame from pulling against the tweens below.
  rotate = true;
  Tweens* tweens = engine().service<Tweens>();
  if (!tweens) return;
  TweenSettings s;
  s.seconds = kTweenSeconds;
  tweens->move_to(object(), {0.0f, 0.0f, -2.0f}, s);
  tweens->rotate_to(object(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), s);
}

}  // namespace hs
