// The action-camera kit on the real physics: a kit bullet's release,
// detections, strikes nearest first, messages, destroy rules, lifetime and
// end hook; the action camera's take-over and slow motion; the preset base
// and the hit receiver's sound.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kits/action_camera/action_camera.h"
#include "kits/action_camera/action_preset.h"
#include "kits/action_camera/hit_receiver.h"
#include "kits/action_camera/kit_bullet.h"
#include "platform/audio/sound_emitter.h"
#include "platform/core/engine.h"
#include "platform/physics/collision_box.h"
#include "platform/physics/collision_sphere.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"
#include "platform/render/view_camera.h"

namespace hs::test {
namespace {

// Counts passed to frames() are sixtieths of a second: 30 frames are half a second.
constexpr double kCameraDt = 1.0 / 60.0;
// Presets, receivers and listeners have no way to the fixture, so they reach the running test's
// log through this pointer. It is null between tests.
std::vector<std::string>* g_log = nullptr;

void note(const std::string& s) {
  if (g_log) g_log->push_back(s);
}

// Detections and strikes are noted and then handed to the base, so the action camera still reacts
// to them. Shoot and OnBulletDestroy are only noted.
class RecordingPreset : public ActionPreset {
 public:
  void Shoot(Object& b) override { note("Shoot " + b.name()); }
  void FirstDetected(KitBullet& b, HitReceiver& r, const glm::vec3& p) override {
    note("FirstDetected " + r.object().name());
    ActionPreset::FirstDetected(b, r, p);
  }
  void TargetDetected(KitBullet& b, HitReceiver& r, const glm::vec3& p) override {
    note("TargetDetected " + r.object().name());
    ActionPreset::TargetDetected(b, r, p);
  }
  void TargetHited(KitBullet& b, HitReceiver& r, const glm::vec3& p) override {
    note("TargetHited " + r.object().name());
    ActionPreset::TargetHited(b, r, p);
  }
  void OnBulletDestroy() override { note("OnBulletDestroy"); }
};

class RecordingReceiver : public HitReceiver {
 public:
  // Noted before the base runs, so this entry precedes whatever the base's own work adds to the
  // log.
  void OnHit(const RayHit& hit, KitBullet& b) override {
    note("OnHit " + object().name());
    HitReceiver::OnHit(hit, b);
  }
};

// Hears the bullet's messages on the objects it sits on.
class Listener : public Component {
 public:
  static void describe(ClassBuilder<Listener>& c) {
    c.operation("ApplyDamage", &Listener::ApplyDamage);
    c.operation("DoHit", &Listener::DoHit);
  }
  // The damage is cut to a whole number, so 10.0 on the animal's root reads "ApplyDamage Animal
  // 10".
  void ApplyDamage(float d) { note("ApplyDamage " + object().name() + " " + std::to_string(int(d))); }
  void DoHit() { note("DoHit " + object().name()); }
};

// Stands in for the game's detector, found by class name.
class bulletDetector : public Component {};

class ActionCameraTest : public ::testing::Test {
 protected:
  ActionCameraTest() {
    g_log = &log;
    engine.events().set_echo(false);
    engine.open_empty_scene("Action");
    world = &engine.add_service(std::make_unique<PhysicsWorld>(engine));
    // The hook is static and captures this fixture, so the destructor has to take it out again.
    KitBullet::set_end_hook([this](KitBullet& b) { note("end " + b.object().name()); ++ends; });
  }
  ~ActionCameraTest() override {
    KitBullet::set_end_hook(nullptr);
    // log is declared after engine and so is destroyed before it. With the pointer cleared, a
    // callback during the engine's teardown cannot write to a dead vector.
    g_log = nullptr;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.run_frame(kCameraDt);
  }
  Object& box(const std::string& name, glm::vec3 at, glm::vec3 size, Object* parent = nullptr) {
    Object& o = engine.create_object(name, parent);
    // This is a world position: a child given the same z as its parent sits at that z, not at
    // twice it.
    o.transform().set_position(at);
    o.add<CollisionBox>().set_size(size);
    return o;
  }
  // The scene's action camera with one recording preset.
  ActionCamera& camera_with_preset(bool with_detector) {
    Object& presets = engine.create_object("Presets");
    presets.add<RecordingPreset>();
    // With a detector in the scene the preset base passes detections and hits on to the camera;
    // without one it leaves the camera's flags alone.
    if (with_detector) engine.create_object("Detector").add<bulletDetector>();
    Object& cam = engine.create_object("ActionCamera");
    // The action camera's own view starts off, so a test can see take_over() switch it on.
    cam.add<ViewCamera>().set_enabled(false);
    auto& ac = cam.add<ActionCamera>();
    ac.add_preset(presets);
    return ac;
  }
  // A bullet at the origin facing +Z, made but not yet released.
  KitBullet& bullet() {
    Object& b = engine.create_object("Bullet");
    // Hidden while it is put together, so the bullet appears with its tag, layer, body and
    // collider already in place.
    b.set_shown(false);
    b.set_tag("Bullet");
    b.set_layer(2);
    b.add<PhysicsBody>().set_use_gravity(false);
    b.add<CollisionSphere>().set_radius(0.02f);
    auto& kb = b.add<KitBullet>();
    // Switched off before the object is shown: making the bullet and releasing it stay two steps,
    // and a test releases it with set_enabled(true).
    kb.set_enabled(false);
    b.set_shown(true);
    return kb;
  }
  // An animal: a root with a listener, a body part and an organ inside it.
  Object& animal(float z) {
    Object& root = engine.create_object("Animal");
    root.transform().set_position({0.0f, 0.0f, z});
    // Only the root listens, so a damage message noted here has climbed from the struck part
    // through its parents.
    root.add<Listener>();
    Object& body = box("Body", {0.0f, 0.0f, z}, {1.0f, 1.0f, 2.0f}, &root);
    body.add<RecordingReceiver>();
    // The body reaches 1 unit towards the bullet and the heart 0.15, so at z = 60 their near faces
    // are at 59 and 59.85 and the body is struck first.
    Object& heart = box("Heart", {0.0f, 0.0f, z}, {0.3f, 0.3f, 0.3f}, &body);
    heart.add<RecordingReceiver>();
    return root;
  }

  Engine engine;
  PhysicsWorld* world = nullptr;
  std::vector<std::string> log;
  int ends = 0;
};

std::vector<std::string> only(const std::vector<std::string>& log, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& s : log)
    if (s.rfind(prefix, 0) == 0) out.push_back(s);
  return out;
}

TEST_F(ActionCameraTest, ABulletThroughAnAnimalStrikesNearestFirstAndEndsOnTheGround) {
  ActionCamera& cam = camera_with_preset(true);
  // This box stands in the line of fire, yet the three hits counted below are body, heart and
  // ground: the player's own body is not one of them.
  Object& player = box("PlayerBody", {0.0f, 0.0f, 3.0f}, {1.0f, 1.0f, 0.5f});
  player.set_tag("Player");
  animal(60.0f);
  box("Ground", {0.0f, 0.0f, 90.0f}, {10.0f, 10.0f, 1.0f}).set_tag("scene");
  frames(1);
  KitBullet& b = bullet();
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"Shoot Bullet"})) << "the preset hears of the bullet when it is made";
  log.clear();
  // The reference turns false once the object is destroyed. b itself must not be used after that,
  // so its last checks come before the long wait.
  Ref<Object> bullet_obj(&b.object());
  b.set_enabled(true);
  EXPECT_TRUE(b.released());
  // No frame has run since the release, so the look along the whole path happens within
  // set_enabled(true) itself.
  EXPECT_EQ(only(log, "FirstDetected").size(), 2u) << "both receivers on the whole path";
  frames(30);
  EXPECT_EQ(only(log, "TargetDetected"), (std::vector<std::string>{"TargetDetected Body"})) << "once, the nearest";
  EXPECT_EQ(only(log, "OnHit"), (std::vector<std::string>{"OnHit Body", "OnHit Heart"}));
  // Two strikes, on body and heart, each send the damage up to the one listener on the root.
  EXPECT_EQ(only(log, "ApplyDamage"), (std::vector<std::string>{"ApplyDamage Animal 10", "ApplyDamage Animal 10"}))
      << "sent to the struck object and its parents";
  EXPECT_TRUE(only(log, "DoHit").empty()) << "the impact message goes to the bullet's own hierarchy";
  EXPECT_TRUE(cam.target_hit);
  EXPECT_TRUE(cam.detected);
  EXPECT_EQ(cam.look_at_root.get()->name(), "Animal");
  EXPECT_EQ(only(log, "OnBulletDestroy").size(), 1u) << "the ground is tagged to end it";
  EXPECT_TRUE(b.ended());
  EXPECT_EQ(b.hits(), 3);
  // The ground is 1 thick around z = 90, so its near face is at 89.5.
  EXPECT_NEAR(b.transform().position().z, 89.5f, 0.5f) << "it stops where the ground stopped it";
  // Ending and being destroyed are separate: the bullet has stopped, but its object is still there
  // and the hook has not run.
  EXPECT_EQ(ends, 0);
  frames(int(3.1 / kCameraDt));
  EXPECT_FALSE(bullet_obj) << "destroyed 3 s after its end";
  EXPECT_EQ(ends, 1) << "the end hook ran once";
}

TEST_F(ActionCameraTest, AShallowShotStrikesTheGroundItGrazesInsteadOfPassingThrough) {
  camera_with_preset(false);
  // The top face is at y = 0 and runs from z = 0 to 300.
  box("Ground", {0.0f, -0.5f, 150.0f}, {50.0f, 1.0f, 300.0f}).set_tag("scene");
  frames(1);
  KitBullet& b = bullet();
  b.transform().set_position({0.0f, 1.6f, 0.0f});
  // The path drops 1.6 over 184 units, about half a degree, and meets the ground at z = 184. The 6
  // units allowed along z come to about 0.05 in height, the same slack as the check on y.
  b.transform().look_at({0.0f, 0.0f, 184.0f});
  b.set_enabled(true);
  frames(30);
  EXPECT_TRUE(b.ended());
  EXPECT_GT(b.transform().position().y, -0.05f) << "it stopped on the ground, not below it";
  EXPECT_NEAR(b.transform().position().z, 184.0f, 6.0f);
}

TEST_F(ActionCameraTest, ImpactMessageReachesTheBulletAndItsParents) {
  camera_with_preset(true);
  animal(20.0f);
  Object& holder = engine.create_object("Holder");
  holder.add<Listener>();
  frames(1);
  KitBullet& b = bullet();
  b.object().add<Listener>();
  // The parent is set before the release, so both strikes find the holder above the bullet.
  b.object().set_parent(&holder);
  b.set_enabled(true);
  frames(10);
  // One pair for the body and one for the heart, the bullet before its parent each time.
  EXPECT_EQ(only(log, "DoHit"), (std::vector<std::string>{"DoHit Bullet", "DoHit Holder", "DoHit Bullet", "DoHit Holder"}));
}

TEST_F(ActionCameraTest, AMissEndsAtItsLifetimeAndTheEndHookRuns) {
  camera_with_preset(false);
  frames(1);
  KitBullet& b = bullet();
  Ref<Object> obj(&b.object());
  b.set_enabled(true);
  // Nothing lies in the path. The bullet is still there after 2.9 s and gone by 3.1 s, which puts
  // its lifetime around 3 s.
  frames(int(2.9 / kCameraDt));
  EXPECT_TRUE(obj);
  EXPECT_EQ(ends, 0);
  frames(int(0.2 / kCameraDt));
  EXPECT_FALSE(obj);
  EXPECT_EQ(ends, 1);
}

TEST_F(ActionCameraTest, WithoutADetectorThePresetBaseLeavesTheCameraAlone) {
  ActionCamera& cam = camera_with_preset(false);
  animal(20.0f);
  frames(1);
  bullet().set_enabled(true);
  frames(10);
  // The strike still reaches the preset, so the unset flags below come from the missing detector
  // and not from a miss.
  EXPECT_FALSE(only(log, "TargetHited").empty());
  EXPECT_FALSE(cam.detected);
  EXPECT_FALSE(cam.target_hit);
}

TEST_F(ActionCameraTest, TakeOverRestoresTheOtherCamerasAfterTheActionDuration) {
  ActionCamera& cam = camera_with_preset(false);
  auto& view = engine.create_object("View").add<ViewCamera>();
  auto& off = engine.create_object("Off").add<ViewCamera>();
  off.set_enabled(false);
  frames(1);
  cam.set_action_duration(0.5f);
  cam.take_over();
  EXPECT_FALSE(view.enabled());
  EXPECT_TRUE(cam.object().get<ViewCamera>()->enabled());
  // 20 frames are 0.33 s, inside the 0.5 s action; 15 more make 0.58 s, past its end.
  frames(20);
  EXPECT_TRUE(cam.in_action);
  frames(15);
  EXPECT_FALSE(cam.in_action);
  EXPECT_TRUE(view.enabled());
  EXPECT_FALSE(off.enabled()) << "back as it was, not simply on";
  EXPECT_FALSE(cam.object().get<ViewCamera>()->enabled());
}

TEST_F(ActionCameraTest, SlowMotionRequestMovesTheScaleHalfwayEachFrameWithThePhysicsStep) {
  ActionCamera& cam = camera_with_preset(false);
  frames(1);
  // Each frame halves the gap to 0.5: 1, 0.75, 0.625 and so on. The 0.1 s last about 6 frames, and
  // six halvings leave 0.508, within the 0.01 allowed below.
  cam.request_slow_motion(0.5f, 0.1f);
  frames(1);
  EXPECT_NEAR(engine.clock().time_scale(), 0.75, 1e-9);
  EXPECT_NEAR(engine.clock().physics_step(), 0.02 * 0.75, 1e-9);
  frames(1);
  EXPECT_NEAR(engine.clock().time_scale(), 0.625, 1e-9);
  frames(10);
  EXPECT_FALSE(cam.slow_motion.active) << "ended after its real-time duration";
  const double held = engine.clock().time_scale();
  EXPECT_NEAR(held, 0.5, 0.01);
  frames(40);
  // Compared exactly: a single further write towards 0.5 or back to 1 would show.
  EXPECT_EQ(engine.clock().time_scale(), held) << "with another time system present it lets go";
}

TEST_F(ActionCameraTest, HitSoundPlaysAtTheTimeScaleButNotBelowHalf) {
  Object& o = engine.create_object("Part");
  auto& r = o.add<HitReceiver>();
  frames(1);
  for (double scale : {0.01, 0.8}) {
    engine.clock().set_time_scale(scale);
    r.play_hit_sound({1.0f, 2.0f, 3.0f});
    Object* s = engine.find("SoundHit");
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->get<SoundEmitter>()->pitch(), scale < 0.5 ? 0.5f : 0.8f);
    EXPECT_EQ(s->transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));
    Ref<Object> gone(s);
    // Back to full speed, so the frames below are 3.1 s of game time too; at 0.01 they would be
    // 0.031 s. The object must be gone before the next round, or find() could return the old one
    // with its old pitch.
    engine.clock().set_time_scale(1.0);
    frames(int(3.1 / kCameraDt));
    EXPECT_FALSE(gone) << "the sound object goes after 3 s";
  }
}

}  // namespace
}  // namespace hs::test
