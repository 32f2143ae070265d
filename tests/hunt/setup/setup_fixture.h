// A hunt set-up built in code: spawn points under a root, a player
// position, target templates in the template library (a skinned look as
// first child, organs tagged "Brain", "Heart" and "Lungs" with a hidden
// marker as their first child), the cameras the infrared view switches,
// and a level controller over them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hunt/setup/game_controller_mq.h"
#include "hunt/setup/level_managerss_mq.h"
#include "hunt/setup/levels_contoller_mq.h"
#include "hunt/setup/mission_controller.h"
#include "hunt/setup/setup_classes.h"
#include "hunt/screen/timer_f.h"
#include "kits/image_effects/camera_color_filter.h"
#include "kits/image_effects/image_effects_classes.h"
#include "platform/core/engine.h"
#include "platform/render/mesh_visual.h"
#include "platform/render/renderer.h"
#include "platform/render/view_camera.h"
#include "platform/store/progress_store.h"
#include "platform/ui/push_button.h"
#include "platform/ui/widget_image.h"
#include "state/game_state.h"
#include "state/progress.h"
#include "tests/platform/core/content_dir.h"
#include "tests/support/frame_step.h"

namespace hs::test {

inline constexpr double kFrame = 1.0 / 60.0;

class SetupTest : public ::testing::Test {
 protected:
  SetupTest() {
    reset_game_state();
    register_setup_classes(engine.classes());
    register_image_effects_classes(engine.classes());
    engine.events().set_echo(false);
    engine.open_empty_scene("Hunt");
    store = &engine.add_service(std::make_unique<Progress>(ProgressStore::open(dir.root() / "progress.db"))).store();
    renderer = &engine.add_service(std::make_unique<Renderer>(engine));
    infrared = std::make_shared<Material>();
    infrared->color = {1.0f, 0.3f, 0.0f, 1.0f};
    normal = std::make_shared<Material>();
    renderer->materials().add("infra", infrared);
    renderer->materials().add("normal", normal);
  }
  ~SetupTest() override { reset_game_state(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.run_frame(kFrame);
  }
  void advance_game(double seconds) { test::advance_game(engine, seconds, [&] { frames(1); }); }

  // A target template named `name`, kept out of the live scene.
  Object& target_template(const std::string& name) {
    Scene& library = engine.template_library();
    auto make = [&](const std::string& n, Object* parent) -> Object& {
      Object& o = library.create_object(n);
      if (parent) o.set_parent(parent, false);
      return o;
    };
    Object& root = make(name, nullptr);
    make("Model", &root).add<MeshVisual>().set_material(normal);
    for (const char* organ : {"Brain", "Heart", "Lungs"}) {
      Object& o = make(organ, &root);
      o.set_tag(organ);
      make("Marker", &o).set_shown(false);
    }
    return root;
  }

  Object& points(const std::string& name, int count, Object* parent = nullptr) {
    Object& root = engine.create_object(name, parent);
    for (int i = 0; i < count; ++i)
      engine.create_object("Point" + std::to_string(i), &root).transform().set_position({float(i) * 10.0f, 0.0f, 50.0f});
    return root;
  }

  // Which spawn point each target stands on (by position), in target order.
  std::vector<int> points_taken() const {
    std::vector<int> out;
    for (auto& a : controller->Animals) out.push_back(a ? int(a->transform().position().x / 10.0f + 0.5f) : -1);
    return out;
  }

  // The level controller for `level`, with `spawns` spawn points and one
  // template per entry of `names`; started with one frame.
  void controller_for(int level, int spawns, const std::vector<std::string>& names,
                      std::vector<int32_t> target_count) {
    GlobalScripts::CurrLevelIndex = level;
    Object& cams = engine.create_object("FPSCamera");
    cams.add<ViewCamera>();
    filter = &cams.add<CameraColorFilter>();
    filter->set_enabled(false);
    animal_camera = &engine.create_object("AnimalCamera").add<ViewCamera>();
    animal_camera->set_enabled(false);
    Object& canvas = engine.create_object("Canvas");
    bar = &engine.create_object("InfraBar", &canvas).add<WidgetImage>();
    button = &engine.create_object("Infrared", &canvas).add<PushButton>();

    timer = &engine.create_object("Timer").add<TimerF>();
    Object& root = engine.create_object("Level");
    root.set_shown(false);
    controller = &root.add<LevelsContoller_MQ>();
    controller->Targets_Root = points("Spawns", spawns, &root).ref();
    controller->Player_Root = points("Players", 1, &root).ref();
    for (auto& n : names) controller->TargetsObject.push_back(target_template(n).ref());
    controller->TimeCount.assign(30, 0.0f);
    for (int i = 0; i < 30; ++i) controller->TimeCount[size_t(i)] = 60.0f + float(i);
    controller->TargetCount = std::move(target_count);
    // As the level table has them: 13 and 14 hunt the first two entries.
    for (int l = 0; l < 13; ++l) controller->TargetEntries.push_back(l);
    controller->TargetEntries.insert(controller->TargetEntries.end(), {0, 1});
    controller->InfraredLevels = {13, 14};
    controller->DummyMaterials = {MaterialRef{"infra", nullptr}, MaterialRef{"infra", nullptr}};
    controller->StandredMaterial = {MaterialRef{"normal", nullptr}, MaterialRef{"normal", nullptr}};
    controller->infraimg = Ref<WidgetImage>(bar);
    renderer->atmosphere().fog = true;
    root.set_shown(true);
    frames(1);
    // The briefing sets the time scale back to 1 after the timer held it.
    engine.clock().set_time_scale(1.0);
  }

  test::ContentDir dir;
  Engine engine;
  ProgressStore* store = nullptr;
  Renderer* renderer = nullptr;
  std::shared_ptr<Material> infrared, normal;
  LevelsContoller_MQ* controller = nullptr;
  TimerF* timer = nullptr;
  CameraColorFilter* filter = nullptr;
  ViewCamera* animal_camera = nullptr;
  WidgetImage* bar = nullptr;
  PushButton* button = nullptr;
};

}  // namespace hs::test
