// DamageCharacter: health on the player (tagged "Player") and on animals
// that answer the bullet's damage message (tagged "Enemy").
//
// ApplyDamage is what attacks and the bullet's "ApplyDamage" message call;
// on the player it also shows the hunt screen's blood overlay for 1 s;
// Damage is the scene-bound variant that also plays a lion's "Hit"
// reaction. Either shows the health bar's frame (the fill image's parent),
// lowers the health and refreshes the fill. At 0 the death runs once: the
// bar's frame hides; a `DeathObject` copy replaces the living object; the
// player's death plays its sound, fails the level on the hunt screen and
// stops the game (time scale 0); an animal's death reports a kill to the
// scene's objective handler.
//
// After death, damage still lowers health and the bar but runs no second
// death, for animals as for the player (an animal without a DeathObject
// would otherwise report a kill at every further hit).
#pragma once

#include <memory>
#include <string>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"

namespace hs {

class Object;
class SoundClip;
class SoundEmitter;
class WidgetImage;

class DamageCharacter : public Component {
 public:
  static constexpr double kBloodSeconds = 1.0;  // the red veil after a blow to the player

  static void describe(ClassBuilder<DamageCharacter>& c);

  void ApplyDamage(float damageReceived);
  void Damage(float damageReceived);
  void Fail();
  void HideBlood();

  float TotalHealth = 100.0f;
  float currentHealth = 100.0f;
  Ref<Object> DeathObject;
  Ref<WidgetImage> HealthBar;
  std::shared_ptr<const SoundClip> hitsound;
  std::shared_ptr<const SoundClip> deadSound;
  Ref<SoundEmitter> audioSource;
  bool PlayerDied = false;

  bool died() const { return died_; }

  void on_start() override;

 private:
  std::string killer_name() const;
  void take(float damage);
  void die();
  void show_bar_frame(bool shown);
  void play(const std::shared_ptr<const SoundClip>& clip);

  bool died_ = false;
  double blood_until_ = 0.0;  // game time when the last blow's veil may go
};

}  // namespace hs
