// The back key: one press runs the bindings of one active back key, the
// one on top (highest priority, then switched on last).
#include <gtest/gtest.h>

#include "platform/core/class_registry.h"
#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "platform/ui/back_key.h"

namespace hs::test {
namespace {

class BackLog : public Component {
 public:
  static inline std::vector<std::string> calls;
  static void describe(ClassBuilder<BackLog>& c) { c.operation("went", &BackLog::went); }
  void went(std::string what) { calls.push_back(what); }
};

class uiBackKey : public ::testing::Test {
 protected:
  void SetUp() override {
    register_class<BackLog>(engine.classes());
    input = &engine.add_service(std::make_unique<InputState>());
    engine.open_empty_scene("Menu");
    log = &engine.create_object("Log");
    log->add<BackLog>();
    BackLog::calls.clear();
  }
  BackKey& panel(const std::string& name, int priority = 0) {
    Object& o = engine.create_object(name);
    BackKey& k = o.add<BackKey>();
    k.set_priority(priority);
    k.add_binding(*log, "BackLog", "went", Value(name));
    return k;
  }
  void frame(std::string_view key = {}) {
    if (!key.empty()) input->tap_key(key);
    input->begin_frame();
    engine.run_frame(1.0 / 60.0);
  }

  Engine engine;
  InputState* input = nullptr;
  Object* log = nullptr;
};

TEST_F(uiBackKey, APressReachesTheBackKeyOnTop) {
  panel("Main");
  frame();
  EXPECT_TRUE(BackLog::calls.empty());
  frame("Escape");
  frame();  // the release frame runs nothing
  EXPECT_EQ(BackLog::calls, (std::vector<std::string>{"Main"}));

  // A panel opened over the menu takes the press; once closed, the menu
  // has it again. A phone's back button is the same key.
  BackKey& exit = panel("ExitPanel");
  frame("AC Back");
  exit.object().set_shown(false);
  frame();
  frame("Escape");
  EXPECT_EQ(BackLog::calls, (std::vector<std::string>{"Main", "ExitPanel", "Main"}));

  // Priority wins over order; a disabled back key hears nothing.
  panel("Hunt", 5);
  panel("Popup");
  frame();
  frame("Escape");
  EXPECT_EQ(BackLog::calls.back(), "Hunt");
  engine.find("Hunt")->get<BackKey>()->set_enabled(false);
  frame();
  frame("Escape");
  EXPECT_EQ(BackLog::calls.back(), "Popup");
  EXPECT_EQ(BackLog::calls.size(), 5u) << "one press, one back key";
}

}  // namespace
}  // namespace hs::test
