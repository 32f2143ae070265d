// What a death shows, and an animal's projectile.
//
// DestroyObject: on a dead body; sets its "deer_died" clip to
// `animationSpeed` and removes the body 5 s later.
// dinoDie: plays the body's "Death" clip at half speed.
// Change_Health_Bar: a health bar over a kit-driven animal, refreshed from
// the kit's health by the scene-bound ChangeHealthBar (hidden again once
// the fill is empty).
// fireOn: `fire` launches a copy of `bullet` from the object, unrotated.
#pragma once

#include "platform/core/class_registry.h"
#include "platform/core/component.h"

namespace hs {

class ClipPlayer;
class Object;
class WidgetImage;

class DestroyObject : public Component {
 public:
  static constexpr double kBodyLies = 5.0;
  static void describe(ClassBuilder<DestroyObject>& c);
  float animationSpeed = 1.0f;
  Ref<ClipPlayer> anim;
  void on_start() override;
};

class dinoDie : public Component {
 public:
  static void describe(ClassBuilder<dinoDie>& c);
  Ref<ClipPlayer> anim;
  void on_start() override;
};

class Change_Health_Bar : public Component {
 public:
  static void describe(ClassBuilder<Change_Health_Bar>& c);
  void ChangeHealthBar();
  Ref<WidgetImage> Healthbar;
  float currentHelth = 0.0f;
  float TotalHealth = 0.0f;
  void on_start() override;

 private:
  void copy_health();
};

class fireOn : public Component {
 public:
  static void describe(ClassBuilder<fireOn>& c);
  void fire();
  Ref<Object> bullet;
};

}  // namespace hs
