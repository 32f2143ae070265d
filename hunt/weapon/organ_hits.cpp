/*
 * Carries a bullet's strike on an organ through to damage on the animal. on_start settles which
 * DamageManager takes it, OnHit decides whether this strike deals any, and wound works out the
 * amount. The sound and the base's decay effect follow either way.
 */
#include "hunt/weapon/organ_hits.h"

#include "hunt/animals/damage_manager.h"
#include "hunt/weapon/bullet_ray_hit.h"
#include "kits/action_camera/kit_bullet.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace hs {

void OrganHit::describe(ClassBuilder<OrganHit>& c) {
  c.inherit<HitReceiver>();
  c.field("Suffix", &OrganHit::Suffix);
  c.field("DamageMult", &OrganHit::DamageMult);
  c.field("damageManage", &OrganHit::damageManage);
}

void OrganHit::on_start() {
  // A manager set in the scene wins; if the root has none, the reference stays empty and wound
  // deals nothing.
  if (!damageManage)
    if (auto* dm = root_object()->get<DamageManager>()) damageManage = Ref<DamageManager>(dm);
}

// A multiplier of 2.5 on 25 damage is 62.5, dealt as 62. The distance runs straight from the
// shooting point.
void OrganHit::wound(const glm::vec3& point, KitBullet& bullet) {
  const float distance = glm::length(point - bullet.shooting_point());
  if (DamageManager* dm = damageManage.get())
    dm->ApplyDamage(damage_of(DamageMult, bullet.damage()),
                    bullet.transform().forward() * float(bullet.hit_force()), distance, Suffix);
}

void OrganHit::OnHit(const RayHit& hit, KitBullet& bullet) {
  // The scorer on the bullet has already dealt the zone it chose for this
  // animal; an organ the line also crosses takes no second wound.
  if (!bullet.object().get<bulletRayHit>()) wound(hit.point, bullet);
  play_hit_sound(hit.point);
  HitReceiver::OnHit(hit, bullet);
}

void bulletRotate::on_frame() {
  // The spin runs on game time: a step of 0.02 s turns it 20 degrees.
  transform().rotate_local({0.0f, 0.0f, kDegreesPerSecond * float(engine().clock().game_delta())});
}

void HitEffect::describe(ClassBuilder<HitEffect>& c) {
  c.field("Effect", &HitEffect::Effect);
  c.field("DestroyAfter", &HitEffect::DestroyAfter);
}

}  // namespace hs
