/*
 * Handles the small visible effects round an animal's death, its health bar and its projectile.
 * The two corpse components do their work once in on_start, while the health bar's display and the
 * projectile wait for a call to their bound operations.
 */
#include "hunt/animals/death_effects.h"

#include "kits/animal_ai/animal_ai.h"
#include "platform/animation/clip_player.h"
#include "platform/core/engine.h"
#include "platform/ui/widget_image.h"

namespace hs {

void DestroyObject::describe(ClassBuilder<DestroyObject>& c) {
  c.field("animationSpeed", &DestroyObject::animationSpeed);
  c.field("anim", &DestroyObject::anim);
}

void DestroyObject::on_start() {
  if (auto* clips = object().get<ClipPlayer>()) {
    anim = Ref<ClipPlayer>(clips);
    clips->set_clip_speed("deer_died", animationSpeed);
  }
  engine().destroy(object(), kBodyLies);
}

void dinoDie::describe(ClassBuilder<dinoDie>& c) { c.field("anim", &dinoDie::anim); }

void dinoDie::on_start() {
  // A clip player set in the scene wins; only without one is the object's own used.
  if (!anim)
    if (auto* clips = object().get<ClipPlayer>()) anim = Ref<ClipPlayer>(clips);
  if (ClipPlayer* clips = anim.get()) {
    clips->set_clip_speed("Death", 0.5f);
    clips->play("Death");
  }
}

void Change_Health_Bar::describe(ClassBuilder<Change_Health_Bar>& c) {
  c.field("Healthbar", &Change_Health_Bar::Healthbar);
  c.field("currentHelth", &Change_Health_Bar::currentHelth);
  c.field("TotalHealth", &Change_Health_Bar::TotalHealth);
  c.operation("ChangeHealthBar", &Change_Health_Bar::ChangeHealthBar);
}

void Change_Health_Bar::on_start() { copy_health(); }

void Change_Health_Bar::copy_health() {
  // Without an AnimalAI on the object or above it, the last values stay.
  if (const AnimalAI* ai = object().get_in_parents<AnimalAI>()) {
    currentHelth = ai->current_health();
    TotalHealth = ai->starting_health;
  }
}

void Change_Health_Bar::ChangeHealthBar() {
  WidgetImage* bar = Healthbar.get();
  Object* frame = bar ? bar->object().parent() : nullptr;
  if (frame) frame->set_shown(true);
  copy_health();
  if (!bar) return;
  // Health 25 of 100 fills a quarter. A total of 0 counts as empty, which also makes the next
  // check hide the frame.
  bar->set_fill_amount(TotalHealth != 0.0f ? currentHelth / TotalHealth : 0.0f);
  if (bar->fill_amount() == 0.0f && frame) frame->set_shown(false);
}

void fireOn::describe(ClassBuilder<fireOn>& c) {
  c.field("bullet", &fireOn::bullet);
  c.operation("fire", &fireOn::fire);
}

void fireOn::fire() {
  // glm takes w first, so this quaternion is the identity.
  if (Object* b = bullet.get()) engine().copy(*b, transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace hs
