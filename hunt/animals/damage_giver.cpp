/*
 * Turns the player's contact with an attack volume into a blow to the player's health. The overlay
 * is looked up once at start; a touch shows it, books its hiding and passes the damage to
 * DamageCharacter.
 */
#include "hunt/animals/damage_giver.h"

#include "hunt/animals/damage_character.h"
#include "hunt/animals/hunt_links.h"
#include "platform/core/engine.h"

namespace hs {

void damageGiver::describe(ClassBuilder<damageGiver>& c) {
  c.field("DamageImage", &damageGiver::DamageImage);
  c.field("DamageHealth", &damageGiver::DamageHealth);
  c.field("DamageToGive", &damageGiver::DamageToGive);
  c.field("HitFx", &damageGiver::HitFx);
  c.operation("HideImage", &damageGiver::HideImage);
}

void damageGiver::on_start() {
  if (Object* blood = hunt_blood_overlay(engine())) DamageImage = blood->ref();
}

void damageGiver::on_trigger_enter(Component& other_collider) {
  Object& other = other_collider.object();
  // The touching collider's own object must carry the tag, even where the health is found on a
  // parent.
  if (other.tag() != "Player") return;
  if (Object* blood = DamageImage.get()) blood->set_shown(true);
  call_later("HideImage", kBloodSeconds);
  // The player's health sits on the rig's root; a collider may be a child of it.
  if (auto* health = other.get_in_parents<DamageCharacter>()) health->ApplyDamage(kDamage);
}

void damageGiver::HideImage() {
  if (Object* blood = DamageImage.get()) blood->set_shown(false);
}

void damageGiver::on_destroy() { engine().log("Script was destroyed"); }

}  // namespace hs
