#include "hunt/weapon/bullet_ray_hit.h"

#include <string>

#include "hunt/events/hunt_events.h"
#include "hunt/weapon/bullet_detector.h"
#include "hunt/weapon/gun.h"
#include "hunt/animals/damage_manager.h"
#include "hunt/animals/hunt_links.h"
#include "hunt/weapon/organ_hits.h"
#include "kits/action_camera/kit_bullet.h"
#include "hunt/weapon/zones.h"
#include "kits/action_camera/hit_receiver.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/text_label.h"
#include "state/progress.h"

namespace hs {

namespace {

constexpr float kStrikeReach = 1.0f;
constexpr float kZoneReach = 2000.0f;
constexpr float kOrganReach = 10.0f;

// The look-aheads and the strike deepen the slow motion of bullet time
// only: an ordinary shot at an animal must not crawl at a hundredth of
// real speed for the bullet's last seconds.
void slow_motion(float value) {
  if (!Gun::bullet_time_running()) return;
  if (bulletDetector* d = statics::bulletDetector::instance.get()) d->slowMotionNow(value, 400.0f);
}

// A followed bullet's look ahead: an animal within reach deepens the slow
// motion (true); anything else ends the follow; nothing changes nothing.
bool look_ahead(const Component& from, float reach, float slow) {
  auto* physics = from.engine().service<PhysicsWorld>();
  if (!physics) return false;
  auto hit = physics->raycast(from.transform().position(), from.transform().forward(), reach);
  if (!hit) return false;
  if (!hit->object->get<HitReceiver>()) {
    statics::follow::followChk = false;
    return false;
  }
  // Outside bullet time slow_motion does nothing, but the animal still counts as seen, so the
  // callers' flags go up either way.
  slow_motion(slow);
  return true;
}

}  // namespace

void bulletRayHit::describe(ClassBuilder<bulletRayHit>& c) {
  c.field("firstDetecte", &bulletRayHit::firstDetecte);
  c.field("runningDetect", &bulletRayHit::runningDetect);
  c.field("hitTarget", &bulletRayHit::hitTarget);
  c.operation("HittingDetect", &bulletRayHit::HittingDetect);
  c.operation("DoHit", &bulletRayHit::HittingDetect);
  c.operation(KitBullet::kFlightEndedMessage, &bulletRayHit::FlightEnded);
}

void bulletRayHit::on_start() {
  statics::Gun::camDetachChk = false;
  hitted = false;
}

void bulletRayHit::FlightEnded() {
  if (hitted || miss_told_) return;
  miss_told_ = true;
  auto* kb = object().get<KitBullet>();
  if (!kb || !kb->released() || hunt_outcome_decided(engine())) return;
  if (HuntScreenLink* screen = HuntEvents::of(engine()).screen()) screen->show_miss();
}

// A bullet about to fly its lifetime out (into the sky) missed too.
void bulletRayHit::on_frame() {
  if (hitted || miss_told_) return;
  auto* kb = object().get<KitBullet>();
  if (kb && kb->released() && engine().clock().game_time() + 2.0 * engine().clock().game_delta() >=
                                  kb->released_at() + kb->lifetime())
    FlightEnded();
}

void bulletRayHit::pay(const ZoneRow& row) {
  // The screen shows the zone's message; the coins are the scorer's to pay.
  HuntEvents::of(engine()).publish(
      ZonePaid{&object(), std::string(row.tag), row.message_child, std::string(row.score_text), row.coins});
  if (auto* progress = engine().service<Progress>()) {
    ProgressStore& store = progress->store();
    store.write_int("Coins", store.read_int("Coins") + row.coins);
  }
}

// The first strike on an animal decides the shot: of that animal's zones on
// the bullet's line from the strike on, the organ it passes through, else
// the head, else the body. That one zone is flagged, paid and dealt; what
// the bullet meets after it, on this animal or another, changes nothing.
void bulletRayHit::resolve(PhysicsWorld& physics, const glm::vec3& from, const glm::vec3& dir) {
  auto* kb = object().get<KitBullet>();
  Object* struck = kb ? kb->last_struck() : nullptr;
  // Without a kit bullet's strike, what lies just ahead is what was struck.
  if (!struck)
    if (auto ahead = physics.raycast(from, dir, kStrikeReach)) struck = ahead->object;
  if (hitted || !struck || !zone_row(struck->tag())) return;
  hitted = true;
  auto zone = zone_on_line(physics, from, dir, kZoneReach, mask_from_signed(KitBullet::kAimMask), animal_of(*struck));
  if (!zone) zone = ZoneHit{zone_row(struck->tag()), struck, from};
  // The organ flags tell the level's verdict what this bullet did.
  const std::string& name = zone->object->name();
  lung_s = name == "LungAnim";
  Heart_s = name == "Heart";
  brain_s = name == "Brain Prefeb";
  Bullet_hitted = true;
  HuntEvents::of(engine()).publish(BulletStruck{&object(), zone->object, std::string(zone->row->tag), zone->point});
  if (!hunt_outcome_decided(engine())) pay(*zone->row);
  if (auto* organ = zone->object->get<OrganHit>(); organ && kb) organ->wound(zone->point, *kb);
}

void bulletRayHit::HittingDetect() {
  auto* physics = engine().service<PhysicsWorld>();
  if (!physics) return;
  const glm::vec3 from = transform().position();
  const glm::vec3 dir = transform().forward();
  Ref<Component> self(this);
  resolve(*physics, from, dir);
  if (!self) return;
  if (auto hit = physics->raycast(from, dir, kOrganReach)) {
    if (hit->object->get<HitReceiver>()) {
      slow_motion(0.015f);
    } else {
      statics::Gun::camDetachChk = true;
      statics::follow::followChk = false;
    }
  }
}

void bulletRayHit1::describe(ClassBuilder<bulletRayHit1>& c) {
  c.field("runningDetect", &bulletRayHit1::runningDetect);
}

void bulletRayHit1::on_start() { instance.set(this); }

void bulletRayHit1::RunningDetected() {
  if (statics::follow::followChk && look_ahead(*this, kReach, 0.01f)) runningDetect = true;
}

void bulletRayHit2::describe(ClassBuilder<bulletRayHit2>& c) { c.field("hitTarget", &bulletRayHit2::hitTarget); }

void bulletRayHit2::HittingDetect() {
  // hitTarget is tested before the cast, so once an animal is found this piece stops looking and
  // can no longer end the follow; bulletRayHit1 has no such latch and keeps casting.
  if (statics::follow::followChk && !hitTarget && look_ahead(*this, kReach, 0.05f)) hitTarget = true;
}

}  // namespace hs
