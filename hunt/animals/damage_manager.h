// DamageManager: the hit points of a hunted animal, on its root object.
//
// The organ receivers pass their damage here. The first time the hit
// points run out the kill is counted in KilledAnimal, the hunt screen is
// asked to judge the level and 200 coins are paid; a dead-body variant
// from `deadbody` then takes the living animal's exact pose (by child
// names) and lies for 5 s while the living object is switched off and
// destroyed 1 s later. The kill's score (five times `Score` for suffix 2)
// goes to the scene's score display when there is one.
//
// A hit is also a shot heard at once by the kit animals within hearing of
// where it was fired from (found back along the bullet's flight).
//
// ApplyDamage with a suffix kills at once; without one the death follows
// in the next frame's check, with a random variant. A suffix outside the
// variant list (or an empty list) counts the kill and keeps the living
// animal, which then dies into a random variant on the next frame's check.
//
// Deliberately no operation named "ApplyDamage": the bullet's one-number
// damage message is for health components; the shot reaches this class
// through the organ receivers only.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "state/game_state.h"

namespace hs {

class Object;
class SoundClip;

class DamageManager : public Component, public statics::DamageManager {
 public:
  static constexpr int kKillCoins = 200;
  static constexpr double kBodyLies = 5.0;          // game seconds a dead body stays
  static constexpr double kLivingObjectGoes = 1.0;  // game seconds before the switched-off animal is freed

  static void describe(ClassBuilder<DamageManager>& c);

  void ApplyDamage(int damage, glm::vec3 velocity, float distance);
  void ApplyDamage(int damage, glm::vec3 velocity, float distance, int suffix);
  void Dead(int suffix);
  void AfterDead(int suffix);
  // Poses dst (and, by child names, its children) as src.
  static void CopyTransformsRecurse(const Object& src, Object& dst);

  float last_distance() const { return distancedamage; }

  std::vector<Ref<Object>> deadbody;
  std::vector<std::shared_ptr<const SoundClip>> hitsound;
  int hp = 100;
  int Score = 10;
  bool isDead = false;

  void on_start() override;
  void on_frame() override;

 private:
  void alarm_the_hunt(const glm::vec3& velocity, float distance);

  float distancedamage = 0.0f;
  // The kill's score went to the display: a living animal kept after its
  // death re-runs Dead each frame, and must not pay its score again.
  bool score_reported_ = false;
};

}  // namespace hs
