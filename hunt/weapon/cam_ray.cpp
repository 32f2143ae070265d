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
#include "state/progress.h"
#include "state/progress_keys.h"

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

bool camRAy::chose_colour_blind_pair(Engine& engine) {
  auto* progress = engine.service<Progress>();
  return progress && progress->store().read_int(keys::kAimMarkColours) == 1;
}

glm::vec4 camRAy::on_animal_colour(Engine& engine) { return chose_colour_blind_pair(engine) ? kCyan : kGreen; }

glm::vec4 camRAy::off_animal_colour(Engine& engine) { return chose_colour_blind_pair(engine) ? kYellow : kRed; }

void camRAy::clear_reading() {
  on_animal_ = false;
  if (WidgetImage* aim = simpleAim.get()) aim->set_color(colour_blind_ ? kYellow : kRed);
  set_aim_animation(false);
  show(showDistance.get(), false);
  show(BodyDetectiontext.get(), false);
}

// It reads after every frame hook, once the view has its sway and the
// animals their places for the picture about to be drawn: the words name
// what that picture shows under the crosshair, and a shot in the next frame
// leaves along the same line.
void camRAy::on_after_frame() {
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
  // Open sky reads as nothing at all: keeping the last reading would show
  // an animal that is no longer under the crosshair (and let a shot into
  // the sky start bullet time).
  if (!hit) {
    clear_reading();
    statics::follow::followChk = false;
    return;
  }
  if (!hit->object->get<HitReceiver>()) {
    clear_reading();
    return;
  }
  if (auto zone = zone_on_line(*physics, from, dir, kReach, mask_from_signed(ignoreWalkThru)))
    if (TextLabel* t = BodyDetectiontext.get()) {
      t->set_text(std::string(zone->row->aim_text));
      show(t, true);
    }
  on_animal_ = true;
  if (WidgetImage* aim = simpleAim.get()) aim->set_color(colour_blind_ ? kCyan : kGreen);
  set_aim_animation(true);
  statics::follow::followChk = true;
  if (TextLabel* t = showDistance.get()) {
    show(t, true);
    const float d = glm::length(hit->object->transform().position() - from);
    t->set_text(std::to_string(long(std::lround(d))) + "M");
  }
}

}  // namespace hs
