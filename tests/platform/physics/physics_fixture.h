// Shared set-up of the physics tests: an engine with an empty scene and the
// physics service, helpers that place colliders, and a component that
// writes down the trigger and contact calls its object gets.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collision_box.h"
#include "platform/physics/physics_world.h"

namespace hs::test {

inline constexpr double kFrame = 1.0 / 60.0;

// Records "trigger_enter Other", "contact_exit Other", ... in call order.
class EventRecorder : public Component {
 public:
  std::vector<std::string> calls;
  std::vector<Contact> contacts;

  void on_trigger_enter(Component& other) override { calls.push_back("trigger_enter " + other.object().name()); }
  void on_trigger_exit(Component& other) override { calls.push_back("trigger_exit " + other.object().name()); }
  void on_contact_enter(const Contact& c) override {
    calls.push_back("contact_enter " + c.other_object->name());
    contacts.push_back(c);
  }
  void on_contact_exit(const Contact& c) override { calls.push_back("contact_exit " + c.other_object->name()); }

  int count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    engine.events().set_echo(false);
    engine.open_empty_scene("Physics");
    world = &engine.add_service(std::make_unique<PhysicsWorld>(engine));
  }

  Object& box(const std::string& name, const glm::vec3& position, const glm::vec3& size = glm::vec3(1.0f),
              Object* parent = nullptr) {
    Object& o = engine.create_object(name, parent);
    o.transform().set_position(position);
    o.add<CollisionBox>().set_size(size);
    return o;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.run_frame(kFrame);
  }

  // Name of the object a cast straight down from above (x, z) hits first.
  std::string hit_below(float x, float z, LayerSet mask = kDefaultMask) const {
    auto hit = world->raycast({x, 100.0f, z}, {0.0f, -1.0f, 0.0f}, 200.0f, mask);
    return hit ? hit->object->name() : "";
  }

  Engine engine;
  PhysicsWorld* world = nullptr;
};

}  // namespace hs::test
