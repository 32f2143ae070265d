// A hunt rig built in code on the real physics: the player with its view,
// rifle-model and follow cameras, one rifle under the weapon handler with
// its clips, the aim mark and zoom slider, the bullet template with its
// scorer and look-aheads, the bullet detector with the time manager, the
// hunt screen stand-in, and a target animal whose body, head and organs
// carry the zone tags, organ names and receivers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "hunt/animals/damage_manager.h"
#include "hunt/screen/gameplay_ui_handler.h"
#include "hunt/animals/animal_classes.h"
#include "hunt/screen/screen_classes.h"
#include "hunt/weapon/bullet_detector.h"
#include "hunt/weapon/bullet_ray_hit.h"
#include "hunt/weapon/cam_ray.h"
#include "hunt/weapon/gun.h"
#include "hunt/weapon/organ_hits.h"
#include "hunt/weapon/presets.h"
#include "hunt/weapon/time_manager_mq.h"
#include "hunt/weapon/weapon_classes.h"
#include "hunt/weapon/zones.h"
#include "kits/action_camera/action_camera.h"
#include "kits/action_camera/kit_bullet.h"
#include "kits/fps/player_controller.h"
#include "kits/fps/weapon_handler.h"
#include "kits/touch_input/virtual_input.h"
#include "kits/tween/tweens.h"
#include "platform/animation/clip_player.h"
#include "platform/animation/motion_clip.h"
#include "platform/audio/sound_emitter.h"
#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "platform/physics/collision_box.h"
#include "platform/physics/collision_sphere.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"
#include "platform/render/view_camera.h"
#include "platform/store/progress_store.h"
#include "platform/ui/text_label.h"
#include "platform/ui/value_slider.h"
#include "platform/ui/widget_image.h"
#include "state/game_state.h"
#include "state/progress.h"
#include "tests/platform/core/content_dir.h"
#include "tests/support/frame_step.h"

namespace hs::test {

inline constexpr double kFrame = 1.0 / 60.0;

// The clip carries no motion, just a name, a length and a wrap mode, and it is handed out as
// const, so its users cannot alter it.
inline std::shared_ptr<const MotionClip> clip(const std::string& name, float length, WrapMode wrap) {
  auto c = std::make_shared<MotionClip>();
  c->name = name;
  c->length = length;
  c->wrap = wrap;
  return c;
}

// Each test gets its own instance. The constructor sets up an empty scene with the input, physics
// and store services, which is enough for box() and animal(). The members from player_controller
// down stay null until rig() has run, so aim_at() and last_bullet() need rig() first. The pointers
// do not own what they refer to; the engine does.
class WeaponTest : public ::testing::Test {
 protected:
  WeaponTest() {
    // The game state lives in statics that outlast an engine, so it is reset before a test and
    // again after it, whatever the test left there.
    reset_game_state();
    register_weapon_classes(engine.classes());
    register_screen_classes(engine.classes());
    register_animal_classes(engine.classes());
    engine.events().set_echo(false);
    engine.open_empty_scene("Hunt");
    input = &engine.add_service(std::make_unique<InputState>());
    engine.add_service(std::make_unique<VirtualInput>(engine));
    engine.add_service(std::make_unique<Tweens>(engine));
    physics = &engine.add_service(std::make_unique<PhysicsWorld>(engine));
    // The coin checks count from zero, 150 after one heart, so the store must not open on a
    // balance from another test.
    store = &engine.add_service(std::make_unique<Progress>(ProgressStore::open(dir.root() / "progress.db"))).store();
  }
  ~WeaponTest() override { reset_game_state(); }

  // Each step is 1/60 s of real time, but the game clock moves by less in slow motion: at a time
  // scale of 0.01, 60 frames pass 0.01 s of game time. Use advance_game() to wait for game time.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      input->begin_frame();
      engine.run_frame(kFrame);
    }
  }
  // Frames until done() holds, up to a limit of real seconds; false if never.
  template <class F>
  bool run_until(F done, double limit_seconds) {
    // The limit is taken on the real clock; in game time it would stretch a hundredfold at a time
    // scale of 0.01.
    const double end = engine.clock().real_time() + limit_seconds;
    // done() is asked before the first frame, so a condition that already holds costs no frame.
    // The limit is tested before a step, so the last frame may run slightly past it.
    while (!done()) {
      if (engine.clock().real_time() > end) return false;
      frames(1);
    }
    return true;
  }
  // The test:: is needed: inside the class the plain name finds this one-argument member and hides
  // the free function, so the call would not compile.
  void advance_game(double seconds) { test::advance_game(engine, seconds, [&] { frames(1); }); }

  Object& box(const std::string& name, const glm::vec3& at, const glm::vec3& size, Object* parent = nullptr,
              const std::string& tag = "Untagged") {
    Object& o = engine.create_object(name, parent);
    // This is a place in the scene, not an offset from the parent: animal() passes at plus an
    // offset for the organs too, though they hang under Body or Head. The size is the full edge,
    // so 0.8 reaches 0.4 to each side.
    o.transform().set_position(at);
    o.add<CollisionBox>().set_size(size);
    o.set_tag(tag);
    return o;
  }

  // A standing animal: root with its DamageManager, a body with the head
  // and the organs inside it, each a zone collider with a receiver.
  Object& animal(const std::string& name, const glm::vec3& at) {
    Object& root = engine.create_object(name);
    root.transform().set_position(at);
    root.add<DamageManager>();
    // For an animal at z 30 the body spans x -0.4 to 0.4, y 0.5 to 1.5 and z 29 to 31. The aim
    // points and distances in the tests rest on these boxes, so moving or resizing one can change
    // the zone a line pays.
    Object& body = box("Body", at + glm::vec3(0, 1, 0), {0.8f, 1.0f, 2.0f}, &root, "Body");
    body.add<HitReceiver>();
    // The head's lower face is at 1.6 and the body's top at 1.5, so a level line at 1.85 meets the
    // head without touching the body.
    Object& head = box("Head", at + glm::vec3(0, 1.8f, 1.2f), {0.4f, 0.4f, 0.5f}, &root, "Head");
    head.add<HitReceiver>();
    box("Brain Prefeb", at + glm::vec3(0, 1.85f, 1.2f), {0.15f, 0.15f, 0.15f}, &head, "Brain").add<Hit_Brain>();
    // The heart spans y 0.775 to 1.025 and the lungs 1.0 to 1.3, so level lines at 0.9 and 1.15
    // each meet just one of them.
    box("Heart", at + glm::vec3(0, 0.9f, 0.5f), {0.25f, 0.25f, 0.25f}, &body, "Heart").add<Hit_Heart>();
    box("LungAnim", at + glm::vec3(0, 1.15f, 0.2f), {0.5f, 0.3f, 0.4f}, &body, "Lungs").add<Hit_Lungs>();
    return root;
  }

  // The whole rig; the view looks along +Z from (0, 1.6, 0).
  void rig() {
    Object& player = engine.create_object("Player");
    player.set_tag("Player");
    player_controller = &player.add<PlayerController>();
    Object& view_obj = engine.create_object("Main Camera", &player);
    view_obj.set_tag("MainCamera");
    view_obj.transform().set_local_position({0.0f, 1.6f, 0.0f});
    view = &view_obj.add<ViewCamera>();
    view->set_field_of_view(60.0f);
    reader = &view_obj.add<camRAy>();
    player_controller->set_view(&view_obj);
    Object& gun_cam_obj = engine.create_object("GunCamera", &view_obj);
    gun_cam = &gun_cam_obj.add<ViewCamera>();
    player_controller->set_rifle_camera(gun_cam);
    Object& follow_obj = engine.create_object("FollowCam", &view_obj);
    follow_cam = &follow_obj.add<ViewCamera>();
    follow_cam->set_enabled(false);
    Object& end = engine.create_object("FollowEnd", &view_obj);
    end.transform().set_local_position({0.3f, 0.05f, 0.6f});
    Object& animal_cam = engine.create_object("AnimalCamera");
    animal_camera = &animal_cam.add<ViewCamera>();

    Object& time_obj = engine.create_object("TimeManager");
    time_manager = &time_obj.add<TimeManager_MQ>();
    Object& presets = engine.create_object("ActionPresets");
    follow_preset = &presets.add<follow>();
    Object& detector_obj = engine.create_object("BulletDetector");
    detector = &detector_obj.add<bulletDetector>();
    detector->time = Ref<TimeManager_MQ>(time_manager);
    // The detector here and the ActionCamera below are given the same object, so both work from
    // one follow preset.
    detector->ActionPresets = presets.ref();
    Object& action_cam = engine.create_object("ActionCamera");
    action_cam.add<ViewCamera>().set_enabled(false);
    action_cam.add<ActionCamera>().add_preset(presets);

    Object& canvas = engine.create_object("Canvas");
    Object& aim_obj = engine.create_object("SimpleAim", &canvas);
    aim = &aim_obj.add<WidgetImage>();
    aim->set_color({1.0f, 1.0f, 1.0f, 1.0f});
    // The aim mark is shared: the reader here and the Gun below refer to one image, so a colour
    // set through either is what the other sees.
    reader->simpleAim = Ref<WidgetImage>(aim);
    distance_text = &engine.create_object("Distance", &canvas).add<TextLabel>();
    zone_text = &engine.create_object("Zone", &canvas).add<TextLabel>();
    reader->showDistance = Ref<TextLabel>(distance_text);
    reader->BodyDetectiontext = Ref<TextLabel>(zone_text);
    Object& slider_obj = engine.create_object("ZoomSlider", &canvas);
    slider = &slider_obj.add<ValueSlider>();
    Object& screen_obj = engine.create_object("HuntScreen");
    screen = &screen_obj.add<GamePlay_UI_Handler_B>();
    screen->kills.assign(30, 2);
    hit_text = &engine.create_object("hitText", &canvas).add<TextLabel>();
    // Creation order matters, because ZoneRow::message_child is an index into these children: 0
    // Body, 1 Head, 2 Brain, 3 Heart, 4 Lungs. Another child made before them would shift every
    // picture.
    for (int i = 0; i < 5; ++i) engine.create_object("Zone" + std::to_string(i), &hit_text->object()).set_shown(false);
    hit_text->object().set_shown(false);
    score_text = &engine.create_object("ScoreText", &canvas).add<TextLabel>();
    score_text->object().set_shown(false);
    screen->hitText = Ref<TextLabel>(hit_text);
    screen->ScoreText = Ref<TextLabel>(score_text);
    std::vector<Ref<Object>> overlays;
    for (int i = 0; i < 3; ++i) {
      Object& o = engine.create_object("Scope" + std::to_string(i), &canvas);
      o.set_shown(false);
      overlays.push_back(o.ref());
    }

    // The bullet template: hidden, its kit bullet off until released.
    Object& b = engine.create_object("Bullet");
    b.set_shown(false);
    b.set_tag("Bullet");
    b.set_layer(2);
    b.add<PhysicsBody>().set_use_gravity(false);
    auto& shape = b.add<CollisionSphere>();
    shape.set_radius(0.02f);
    shape.set_trigger(true);  // it finds what it strikes by casting, never by bouncing
    b.add<KitBullet>().set_enabled(false);
    b.add<bulletRayHit>();
    engine.create_object("Shape", &b);
    engine.create_object("Glint", &b);
    engine.create_object("point2", &b).transform().set_local_position({0.0f, 0.1f, -1.0f});
    engine.create_object("Ahead40", &b).add<bulletRayHit1>();
    engine.create_object("Ahead10", &b).add<bulletRayHit2>();
    bullet_template = &b;

    // Placed under the view object, so the rifle turns along when aim_at() turns the view.
    Object& weapons = engine.create_object("Weapons", &view_obj);
    handler = &weapons.add<WeaponHandler>();
    handler->set_view_camera(view);
    handler->set_zoom_slider(slider);
    Object& rifle = engine.create_object("Rifle", &weapons);
    // Kept hidden while the Gun below receives its bullet, cameras, slider and lists, and shown
    // after that, so anything that starts on showing finds these references filled. Set a new
    // reference before set_shown(true) as well.
    rifle.set_shown(false);
    auto& anim = rifle.add<ClipPlayer>();
    anim.add_clip(clip("Idle", 2.0f, WrapMode::kLoop));
    anim.add_clip(clip("Shoot", 0.25f, WrapMode::kOnce));
    anim.add_clip(clip("Bolt", 1.0f, WrapMode::kOnce));
    anim.add_clip(clip("Reload", 2.0f, WrapMode::kOnce));
    rifle.add<SoundEmitter>();
    gun = &rifle.add<Gun>();
    gun->Bullets = b.ref();
    gun->ZoomFOVLists = {30.0f, 15.0f, 8.0f, 4.0f};
    gun->simpleAim = Ref<WidgetImage>(aim);
    gun->mainSlider = Ref<ValueSlider>(slider);
    gun->followCam = Ref<ViewCamera>(follow_cam);
    gun->gunCam = Ref<ViewCamera>(gun_cam);
    gun->time = Ref<TimeManager_MQ>(time_manager);
    gun->followCamEndPosition = end.ref();
    gun->followInitialPosition = end.ref();
    gun->crossHairOwnUse = overlays;
    // Bound by strings: renaming the class or sliderValue would still compile and leave this
    // binding pointing at the old name.
    slider->add_binding(rifle, "Gun", "sliderValue");
    rifle.set_shown(true);
    frames(1);
  }

  // The bullet of the rifle's last shot, or nullptr.
  Object* last_bullet() const { return gun->bullet.get(); }
  // This turns the view and runs no frame, so a test has to step frames before it checks what the
  // aim reader shows.
  void aim_at(const glm::vec3& point) { view->object().transform().look_at(point); }

  // Declared before engine and therefore destroyed after it, so the folder holding progress.db
  // outlasts the store service that has it open.
  test::ContentDir dir;
  Engine engine;
  InputState* input = nullptr;
  PhysicsWorld* physics = nullptr;
  ProgressStore* store = nullptr;
  PlayerController* player_controller = nullptr;
  ViewCamera* view = nullptr;
  ViewCamera* gun_cam = nullptr;
  ViewCamera* follow_cam = nullptr;
  ViewCamera* animal_camera = nullptr;
  camRAy* reader = nullptr;
  TimeManager_MQ* time_manager = nullptr;
  follow* follow_preset = nullptr;
  bulletDetector* detector = nullptr;
  WidgetImage* aim = nullptr;
  TextLabel* distance_text = nullptr;
  TextLabel* zone_text = nullptr;
  ValueSlider* slider = nullptr;
  GamePlay_UI_Handler_B* screen = nullptr;
  TextLabel* hit_text = nullptr;
  TextLabel* score_text = nullptr;
  Object* bullet_template = nullptr;
  WeaponHandler* handler = nullptr;
  Gun* gun = nullptr;
};

}  // namespace hs::test
