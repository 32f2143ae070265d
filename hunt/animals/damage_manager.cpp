#include "hunt/animals/damage_manager.h"

#include "hunt/animals/hunt_links.h"
#include "hunt/events/hunt_events.h"
#include "kits/animal_ai/animal_ai.h"
#include "kits/fps/score_display.h"
#include "platform/audio/clip_library.h"
#include "platform/core/engine.h"
#include "state/progress.h"

namespace hs {

void DamageManager::describe(ClassBuilder<DamageManager>& c) {
  c.field("deadbody", &DamageManager::deadbody);
  c.field("hitsound", &DamageManager::hitsound);
  c.field("hp", &DamageManager::hp);
  c.field("Score", &DamageManager::Score);
  c.field("isDead", &DamageManager::isDead);
  c.operation("Dead", &DamageManager::Dead);
  c.operation("AfterDead", &DamageManager::AfterDead);
}

void DamageManager::on_start() { isDead = false; }

void DamageManager::on_frame() {
  if (hp > 0) return;
  Dead(engine().random().range(0, int(deadbody.size())));
}

void DamageManager::ApplyDamage(int damage, glm::vec3 velocity, float distance) {
  // An animal already out of hit points ignores further hits, so the distance kept for the score
  // is that of the fatal shot.
  if (hp < 1) return;
  hp -= damage;
  distancedamage = distance;
  alarm_the_hunt(velocity, distance);
}

void DamageManager::ApplyDamage(int damage, glm::vec3 velocity, float distance, int suffix) {
  if (hp < 1) return;
  hp -= damage;
  distancedamage = distance;
  alarm_the_hunt(velocity, distance);
  if (hp <= 0) Dead(suffix);
}

void DamageManager::alarm_the_hunt(const glm::vec3& velocity, float distance) {
  // The shot came from `distance` back along the bullet's flight: the
  // struck animal bolts from there at once, and every kit animal within
  // hearing of that point (its herd among them) reacts with it.
  if (glm::length(velocity) < 1e-6f) return;
  // An animal at (0, 1, 300) hit by a bullet flying along +z from 300 m away places the shot at
  // (0, 1, 0). The check above keeps normalize from a zero vector.
  AnimalAI::hear_shot(engine(), transform().position() - glm::normalize(velocity) * distance);
}

void DamageManager::Dead(int suffix) {
  if (!isDead) {
    // Once the level is decided the animal still falls, but the kill neither
    // counts nor pays: the success panel would read 2/1.
    const bool counts = !hunt_outcome_decided(engine());
    isDead = true;
    if (counts) {
      ++KilledAnimal;
      ProgressStore& store = progress_store(engine());
      store.write_int("Coins", store.read_int("Coins") + kKillCoins);
      // The level's verdict and the shot report hear of it.
      HuntEvents::of(engine()).publish(AnimalKilled{&object(), suffix});
    }
    // A living animal kept in the scene stops moving.
    if (auto* ai = object().get<AnimalAI>()) ai->set_current_health(0.0f);
  }
  if (suffix >= 0 && size_t(suffix) < deadbody.size()) {
    if (Object* variant = deadbody[size_t(suffix)].get()) {
      Object& body = engine().copy(*variant, transform().position(), transform().rotation());
      CopyTransformsRecurse(object(), body);
      engine().destroy(body, kBodyLies);
      hunt_screen_slider_off(engine());
      engine().destroy(object(), kLivingObjectGoes);
      object().set_shown(false);
    }
  }
  AfterDead(suffix);
}

void DamageManager::AfterDead(int suffix) {
  if (score_reported_) return;
  score_reported_ = true;
  // With a Score of 10, suffix 2 gives 50 and the others give 10.
  const int score = suffix == 2 ? 5 * Score : Score;
  auto displays = engine().find_all<ScoreDisplay>();
  if (!displays.empty()) displays.front()->show_score(score, distancedamage);
}

void DamageManager::CopyTransformsRecurse(const Object& src, Object& dst) {
  // The parent is placed before its children, since moving it later would carry them along.
  // Children with no namesake in the source are not posed.
  dst.transform().set_position_and_rotation(src.transform().position(), src.transform().rotation());
  for (auto& c : dst.children())
    if (const Object* namesake = src.child(c->name())) CopyTransformsRecurse(*namesake, *c);
}

}  // namespace hs
