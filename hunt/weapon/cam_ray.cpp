#include "hunt/weapon/cam_ray.h"

#include <cmath>
#include <string>

#include "hunt/weapon/zones.h"
#include "kits/action_camera/hit_receiver.h"
#include "platform/animation/clip_player.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/render/view_camera.h"
#include "platform/ui/text_label.h"
#include "platform/ui/widget_image.h"

namespace hs {

void camRAy::describe(ClassBuilder<camRAy>& c) {
  c.inherit<ActionPreset>();
  c.field("simpleAim", &camRAy::simpleAim);
  c.field("showDistance", &camRAy::showDistance);
  c.field("BodyDetectiontext", &camRAy::BodyDetectiontext);
}

void camRAy::set_aim_animation(bool on) {
  if (WidgetImage* aim = simpleAim.get())
    if (auto* anim = aim->object().get<ClipPlayer>()) anim->set_enabled(on);
}

static void show(TextLabel* t, bool on) {
  if (t) t->object().set_shown(on);
}

void camRAy::on_frame() {
  auto* physics = engine().service<PhysicsWorld>();
  if (!physics) return;
  // It reads the aim while its camera is the view; in bullet time the view
  // is the follow camera's, and the flag it keeps is the bullet's.
  // Its zone and distance words belong to the scope's view and hide with it.
  if (auto* cam = object().get<ViewCamera>(); cam && !cam->enabled()) {
    show(showDistance.get(), false);
    show(BodyDetectiontext.get(), false);
    return;
  }
  const glm::vec3 from = transform().position();
  const glm::vec3 dir = transform().forward();
  auto hit = physics->raycast(from, dir, kReach, mask_from_signed(ignoreWalkThru));
  if (!hit) return;
  if (!hit->object->get<HitReceiver>()) {
    if (WidgetImage* aim = simpleAim.get()) aim->set_color(kRed);
    set_aim_animation(false);
    show(showDistance.get(), false);
    show(BodyDetectiontext.get(), false);
    return;
  }
  if (auto zone = zone_on_line(*physics, from, dir, kReach, mask_from_signed(ignoreWalkThru)))
    if (TextLabel* t = BodyDetectiontext.get()) {
      t->set_text(std::string(zone->row->aim_text));
      show(t, true);
    }
  if (WidgetImage* aim = simpleAim.get()) aim->set_color(kGreen);
  set_aim_animation(true);
  statics::follow::followChk = true;
  if (TextLabel* t = showDistance.get()) {
    show(t, true);
    const float d = glm::length(hit->object->transform().position() - from);
    t->set_text(std::to_string(long(std::lround(d))) + "M");
  }
}

}  // namespace hs
