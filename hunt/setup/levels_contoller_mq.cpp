#include "hunt/setup/levels_contoller_mq.h"

#include "hunt/screen/timer_f.h"
#include "hunt/setup/level_managerss_mq.h"
#include "hunt/setup/mission_controller.h"
#include "hunt/setup/spawn_points.h"
#include "kits/image_effects/camera_color_filter.h"
#include "platform/animation/clip_player.h"
#include "platform/animation/clip_state_machine.h"
#include "platform/core/engine.h"
#include "platform/render/mesh_visual.h"
#include "platform/render/renderer.h"
#include "platform/render/view_camera.h"
#include "platform/store/progress_store.h"
#include "platform/ui/push_button.h"
#include "platform/ui/widget_image.h"
#include "state/progress.h"
#include "state/progress_keys.h"

namespace hs {

void LevelsContoller_MQ::describe(ClassBuilder<LevelsContoller_MQ>& c) {
  // After the hunt timer and the level manager, whose instances it reads.
  c.order(20);
  c.field("isallocated", &LevelsContoller_MQ::isallocated);
  c.field("Targets_Root", &LevelsContoller_MQ::Targets_Root);
  c.field("Player_Root", &LevelsContoller_MQ::Player_Root);
  c.field("Total_TargetCount", &LevelsContoller_MQ::Total_TargetCount);
  c.field("TimeCount", &LevelsContoller_MQ::TimeCount);
  c.field("TargetCount", &LevelsContoller_MQ::TargetCount);
  c.field("TargetEntries", &LevelsContoller_MQ::TargetEntries);
  c.field("InfraredLevels", &LevelsContoller_MQ::InfraredLevels);
  c.field("DummyMaterials", &LevelsContoller_MQ::DummyMaterials);
  c.field("StandredMaterial", &LevelsContoller_MQ::StandredMaterial);
  c.field("Animals", &LevelsContoller_MQ::Animals);
  c.field("AnimalLungs", &LevelsContoller_MQ::AnimalLungs);
  c.field("AnimalBrain", &LevelsContoller_MQ::AnimalBrain);
  c.field("AnimalHeart", &LevelsContoller_MQ::AnimalHeart);
  c.field("TargetsObject", &LevelsContoller_MQ::TargetsObject);
  c.field("RandomPostions", &LevelsContoller_MQ::RandomPostions);
  c.field("PlayerPostions", &LevelsContoller_MQ::PlayerPostions);
  c.field("infraimg", &LevelsContoller_MQ::infraimg);
  c.field("infraTime", &LevelsContoller_MQ::infraTime);
  c.operation("AssignedTarget_RandomPostion", &LevelsContoller_MQ::AssignedTarget_RandomPostion);
  c.operation("AssignedPlayer_RandomPostion", &LevelsContoller_MQ::AssignedPlayer_RandomPostion);
  c.operation("Target_Instantiater", &LevelsContoller_MQ::Target_Instantiater);
  c.operation("EnemyGenerator", &LevelsContoller_MQ::EnemyGenerator);
  c.operation("ActiveMainPlayer", &LevelsContoller_MQ::ActiveMainPlayer);
  c.operation("Infra_Active", &LevelsContoller_MQ::Infra_Active);
  c.operation("Infrared", &LevelsContoller_MQ::Infrared);
}

// A level outside the list gives 0 instead of reading past its end.
float LevelsContoller_MQ::level_time(int level) const {
  return level >= 0 && static_cast<size_t>(level) < TimeCount.size() ? TimeCount[static_cast<size_t>(level)] : 0.0f;
}

void LevelsContoller_MQ::on_create() {
  instance.set(this);
  const int level = GlobalScripts::CurrLevelIndex;
  // Standard levels take their count from TargetCount, or 0 when the list has no entry. Mission
  // levels take it from the mission set-up; if the manager or the mission is missing,
  // Total_TargetCount keeps the value it already had.
  if (level < 15) {
    Total_TargetCount = level >= 0 && static_cast<size_t>(level) < TargetCount.size()
                            ? TargetCount[static_cast<size_t>(level)]
                            : 0;
  } else if (Level_Managerss_MQ* manager = Level_Managerss_MQ::instance.get()) {
    if (MissionController* mission = manager->mission(manager->index)) Total_TargetCount = mission->Total_TargetCount;
  }
  // The hunt timer registered itself before this creation (see the order above).
  if (level >= 0 && level < kLevelsPerList)
    if (TimerF* timer = statics::TimerF::timemanager.get()) timer->time = level_time(level);
}

size_t LevelsContoller_MQ::target_entry(int level) const {
  if (level >= 0 && size_t(level) < TargetEntries.size()) return size_t(TargetEntries[size_t(level)]);
  return level >= 0 ? size_t(level) : 0;
}

int LevelsContoller_MQ::infrared_place(int level) const {
  for (size_t i = 0; i < InfraredLevels.size(); ++i)
    if (InfraredLevels[i] == level) return int(i);
  return -1;
}

void LevelsContoller_MQ::on_start() {
  const int level = GlobalScripts::CurrLevelIndex;
  if (is_mission_level(level)) index = level - kFirstMissionLevel;
  AssignedTarget_RandomPostion(0);
  AssignedPlayer_RandomPostion(0);
  Target_Instantiater();
}

namespace {

std::vector<Ref<Object>> refs(const std::vector<Object*>& objects) {
  std::vector<Ref<Object>> out;
  out.reserve(objects.size());
  for (Object* o : objects) out.push_back(o->ref());
  return out;
}

}  // namespace

// Replaces whatever the scene stored in RandomPostions with the children of Targets_Root.
// isallocated gets one entry per point, reset to 0, so both lists stay the same length and share
// their index. The argument is not used.
void LevelsContoller_MQ::AssignedTarget_RandomPostion(int32_t /*TempIndex*/) {
  RandomPostions = children_of(Targets_Root);
  isallocated.assign(RandomPostions.size(), 0);
}

// Fills the list that ActiveMainPlayer hands to place_player, so a player activated before this
// runs would be placed from the old list.
void LevelsContoller_MQ::AssignedPlayer_RandomPostion(int32_t /*TempIndex*/) {
  PlayerPostions = children_of(Player_Root);
}

void LevelsContoller_MQ::Target_Instantiater() {
  if (Total_TargetCount <= 0) return;
  // Sized up front with empty references so that each target can be stored at its own number. On
  // mission levels EnemyGenerator returns at once and this pass leaves the entries empty.
  Animals.assign(static_cast<size_t>(Total_TargetCount), Ref<Object>());
  for (int32_t k = 0; k < Total_TargetCount; ++k) EnemyGenerator(k);
}

void LevelsContoller_MQ::EnemyGenerator(int32_t animalCount) {
  const int level = GlobalScripts::CurrLevelIndex;
  if (is_mission_level(level)) return;
  const int range = level >= 0 && level <= 4 ? 4 : static_cast<int>(RandomPostions.size());
  const int point = draw_spawn_point(engine().random(), isallocated, range);
  if (point < 0) {
    engine().report_once("LevelsContoller_MQ.spawn_points",
                         "LevelsContoller_MQ: more targets than free spawn points; the rest stay unspawned");
    return;
  }
  const size_t c = target_entry(level);
  const auto k = static_cast<size_t>(animalCount);
  if (infrared_place(level) == 0) {
    engine().log("temp index " + std::to_string(point));
    engine().log("Animals");  // the entry is still empty here
  }
  Object* tmpl = c < TargetsObject.size() ? TargetsObject[c].get() : nullptr;
  Object* spot = RandomPostions[static_cast<size_t>(point)].get();
  if (!tmpl || !spot) return;
  Object& copy = engine().copy(*tmpl, spot->transform().position(), spot->transform().rotation());
  if (k < Animals.size()) Animals[k] = copy.ref();
  AnimalLungs = refs(engine().find_all_with_tag("Lungs"));
  AnimalBrain = refs(engine().find_all_with_tag("Brain"));
  AnimalHeart = refs(engine().find_all_with_tag("Heart"));
}

// A null player changes nothing, so the earlier MainPlayer stays.
void LevelsContoller_MQ::ActiveMainPlayer(Object* player) {
  if (!player) return;
  MainPlayer = player->ref();
  place_player(*player, PlayerPostions, PlayerPosNo);
}

// Starts the infrared view and remembers the button, so that on_frame can enable it again when the
// time is up. A null button still starts the view.
void LevelsContoller_MQ::Infra_Active(PushButton* btn) {
  infra_btn = Ref<PushButton>(btn);
  if (btn) {
    // Read before `isInfrared` is set below: on a normal press it is still false, which locks the
    // button while the view runs. Setting the flag first would leave the button open.
    btn->set_interactable(isInfrared);
    if (auto* clips = btn->object().get<ClipPlayer>()) clips->set_enabled(false);
    if (auto* graph = btn->object().get<ClipStateMachine>()) graph->set_enabled(false);
  }
  progress_store(engine()).write_int(keys::kPressed, 1);
  // Must come before Infrared(), which would otherwise take the branch that ends the view.
  isInfrared = true;
  Infrared();
  if (WidgetImage* bar = infraimg.get()) bar->set_fill_amount(1.0f);
}

void LevelsContoller_MQ::on_frame() {
  if (isInfrared) {
    const auto step = static_cast<float>(engine().clock().game_delta());
    infraTime -= step;
    // The bar loses the same share of its length as the frame takes of kInfraSeconds: a tenth of
    // that time takes off 0.1.
    if (WidgetImage* bar = infraimg.get()) bar->set_fill_amount(bar->fill_amount() + step / -kInfraSeconds);
  }
  if (infraTime <= 0.0f && isInfrared) {
    // Cleared before Infrared() so that the call restores the normal look. `infraTime` is refilled
    // here and not at the press, so the first run lasts as long as the field's starting value and
    // later ones last kInfraSeconds.
    isInfrared = false;
    infraTime = kInfraSeconds;
    Infrared();
    if (PushButton* btn = infra_btn.get()) btn->set_interactable(true);
  }
}

// The mesh is expected on the animal's first child. Without that child, its mesh or a resolved
// material, the animal keeps its present look.
void LevelsContoller_MQ::dress(Object& animal, MaterialRef& material) {
  Object* look = animal.child(0);
  MeshVisual* mesh = look ? look->get<MeshVisual>() : nullptr;
  if (!mesh) return;
  if (auto m = material.resolve(engine())) mesh->set_material(std::move(m));
}

namespace {

// The infrared view's switches: the colour filter of the player's camera,
// the animal camera, and the scene's fog (off while the view is on).
void switch_infrared_look(Engine& engine, bool on) {
  if (Object* view = engine.find("FPSCamera"))
    if (auto* filter = view->get<CameraColorFilter>()) filter->set_enabled(on);
  if (Object* animals = engine.find("AnimalCamera"))
    if (auto* camera = animals->get<ViewCamera>()) camera->set_enabled(on);
  if (auto* renderer = engine.service<Renderer>()) renderer->atmosphere().fog = !on;
}

// The marker is the organ's first child. An index past the list, an empty reference or an organ
// without children is skipped, so the organ lists may be shorter than Animals.
void show_marker(const std::vector<Ref<Object>>& organs, size_t i) {
  if (Object* organ = i < organs.size() ? organs[i].get() : nullptr)
    if (Object* marker = organ->child(0)) marker->set_shown(true);
}

}  // namespace

void LevelsContoller_MQ::Infrared() {
  const int level = GlobalScripts::CurrLevelIndex;
  if (isInfrared) {
    for (size_t i = 0; i < Animals.size(); ++i) {
      switch_infrared_look(engine(), true);
      if (Object* animal = Animals[i].get()) {
        const int place = infrared_place(level);
        if (place >= 0 && size_t(place) < DummyMaterials.size()) dress(*animal, DummyMaterials[size_t(place)]);
      }
      show_marker(AnimalBrain, i);
      show_marker(AnimalHeart, i);
      show_marker(AnimalLungs, i);
    }
    return;
  }
  switch_infrared_look(engine(), false);
  for (auto& a : Animals) {
    Object* animal = a.get();
    if (!animal) continue;
    if ((level == 0 || level == 13) && StandredMaterial.size() > 0) dress(*animal, StandredMaterial[0]);
    if (level == 14 && StandredMaterial.size() > 1) dress(*animal, StandredMaterial[1]);
  }
}

}  // namespace hs
