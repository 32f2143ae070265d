// damageGiver: an animal's attack volume. A collider of the player's
// entering it takes 10 health from the player's DamageCharacter and shows
// the hunt screen's blood overlay for 1 s.
#pragma once

#include "platform/core/class_registry.h"
#include "platform/core/component.h"

namespace hs {

class Object;

class damageGiver : public Component {
 public:
  static constexpr float kDamage = 10.0f;
  static constexpr double kBloodSeconds = 1.0;

  static void describe(ClassBuilder<damageGiver>& c);

  void HideImage();

  Ref<Object> DamageImage;
  int DamageHealth = 10;  // declared; the damage dealt is kDamage
  int DamageToGive = 0;
  Ref<Object> HitFx;

  void on_start() override;
  void on_trigger_enter(Component& other_collider) override;
  void on_destroy() override;
};

}  // namespace hs
