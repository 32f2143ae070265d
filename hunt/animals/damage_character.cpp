#include "hunt/animals/damage_character.h"

#include <cctype>

#include "hunt/animals/hunt_links.h"
#include "kits/animal_ai/animal_ai.h"
#include "platform/animation/clip_state_machine.h"
#include "platform/audio/clip_library.h"
#include "platform/audio/sound_emitter.h"
#include "platform/core/engine.h"
#include "platform/ui/widget_image.h"

namespace hs {

void DamageCharacter::describe(ClassBuilder<DamageCharacter>& c) {
  c.field("TotalHealth", &DamageCharacter::TotalHealth);
  c.field("currentHealth", &DamageCharacter::currentHealth);
  c.field("DeathObject", &DamageCharacter::DeathObject);
  c.field("HealthBar", &DamageCharacter::HealthBar);
  c.field("hitsound", &DamageCharacter::hitsound);
  c.field("deadSound", &DamageCharacter::deadSound);
  c.field("audioSource", &DamageCharacter::audioSource);
  c.field("PlayerDied", &DamageCharacter::PlayerDied);
  c.operation("ApplyDamage", &DamageCharacter::ApplyDamage);
  c.operation("Damage", &DamageCharacter::Damage);
  c.operation("Fail", &DamageCharacter::Fail);
  c.operation("HideBlood", &DamageCharacter::HideBlood);
}

void DamageCharacter::on_start() {
  PlayerDied = false;
  currentHealth = TotalHealth;
  // A total of 0 would divide by zero, so the bar is shown empty instead.
  if (WidgetImage* bar = HealthBar.get()) bar->set_fill_amount(TotalHealth != 0.0f ? currentHealth / TotalHealth : 0.0f);
}

void DamageCharacter::ApplyDamage(float damageReceived) {
  if (object().tag() == "Player") {
    play(hitsound);
    // Every blow shows: the red veil for a moment, as an attack volume's
    // touch shows it, whatever dealt the blow.
    if (Object* blood = hunt_blood_overlay(engine())) {
      blood->set_shown(true);
      // Blows at 10.0 s and 10.6 s move the end to 11.6, so the hide due at 11.0 returns early and
      // the one at 11.6 clears the veil.
      blood_until_ = engine().clock().game_time() + kBloodSeconds;
      call_later("HideBlood", kBloodSeconds);
    }
  }
  // The frame has to appear before the damage is taken: a fatal blow hides it in die, and the
  // other order would leave it up after death.
  show_bar_frame(true);
  take(damageReceived);
}

void DamageCharacter::HideBlood() {
  // An earlier blow's hide leaves the veil of a later one up for its full time.
  if (engine().clock().game_time() + 1e-6 < blood_until_) return;
  if (Object* blood = hunt_blood_overlay(engine())) blood->set_shown(false);
}

void DamageCharacter::Damage(float damageReceived) {
  play(hitsound);
  show_bar_frame(true);
  if (object().name().find("Lion") != std::string::npos)
    if (auto* animator = object().get<ClipStateMachine>()) animator->set_trigger("Hit");
  take(damageReceived);
}

void DamageCharacter::Fail() { hunt_screen_level_failed(engine()); }

void DamageCharacter::take(float damage) {
  currentHealth -= damage;
  if (WidgetImage* bar = HealthBar.get()) bar->set_fill_amount(TotalHealth != 0.0f ? currentHealth / TotalHealth : 0.0f);
  // For an animal it is died_ that blocks a second death, since die sets PlayerDied only for the
  // player.
  if (currentHealth <= 0.0f && !PlayerDied && !died_) die();
}

// The animal that killed the hunter: the nearest living one, by the name
// its kind goes by ("BEAR" for "Bear_aggressive").
std::string DamageCharacter::killer_name() const {
  const AnimalAI* nearest = nullptr;
  float best = 0.0f;
  for (const AnimalAI* ai : engine().find_all<AnimalAI>()) {
    const float d = glm::length(ai->transform().position() - transform().position());
    if (!nearest || d < best) {
      nearest = ai;
      best = d;
    }
  }
  if (!nearest) return {};
  std::string name;
  for (char ch : nearest->object().name()) {
    if (!std::isalpha(static_cast<unsigned char>(ch)) || (!name.empty() && std::isupper(static_cast<unsigned char>(ch))))
      break;
    name += char(std::toupper(static_cast<unsigned char>(ch)));
  }
  return name;
}

void DamageCharacter::die() {
  died_ = true;
  if (object().tag() != "Player") show_bar_frame(false);
  if (object().tag() == "Player") {
    // The hunter's bar stays up, empty: what the last bite left.
    play(deadSound);
    const std::string killer = killer_name();
    hunt_screen_level_failed(engine(), killer.empty() ? "KILLED" : "KILLED BY THE " + killer);
    PlayerDied = true;
    engine().time().request(TimeClaim::kOutcome, 0.0);
  } else if (object().tag() == "Enemy") {
    report_enemy_killed(engine());
    play(deadSound);
  }
  // Last: outside a frame the body goes at once, and this component with it.
  if (Object* death = DeathObject.get()) {
    engine().copy(*death, transform().position(), transform().rotation());
    engine().destroy(object());
  }
}

void DamageCharacter::show_bar_frame(bool shown) {
  if (WidgetImage* bar = HealthBar.get())
    if (Object* frame = bar->object().parent()) frame->set_shown(shown);
}

void DamageCharacter::play(const std::shared_ptr<const SoundClip>& clip) {
  if (SoundEmitter* source = audioSource.get(); source && clip) source->play_one_shot(clip);
}

}  // namespace hs
