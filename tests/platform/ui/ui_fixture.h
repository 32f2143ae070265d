// Shared set-up of the screen-widget tests: an engine with an empty scene,
// the input state, the frame draw data and both widget services, helpers
// that build canvases and widgets in code, and a component that writes
// down the operations bindings run on it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "platform/render/frame_draw_data.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/push_button.h"
#include "platform/ui/screen_root.h"
#include "platform/ui/text_label.h"
#include "platform/ui/value_slider.h"
#include "platform/ui/widget_image.h"
#include "platform/ui/widget_painter.h"
#include "platform/ui/widget_rect.h"

namespace hs::test {

inline constexpr double kFrame = 1.0 / 60.0;

// Records "press", "take 3", ... for each operation run on it.
class CallRecorder : public Component {
 public:
  static constexpr const char* kClassName = "CallRecorder";
  std::vector<std::string> calls;
  std::vector<float> values;

  Object* shown = nullptr;

  void press() { calls.push_back("press"); }
  void take(Value v) {
    calls.push_back("take " + v.as_string());
    values.push_back(v.as_float());
  }
  void show(Object* o) {
    calls.push_back("show");
    shown = o;
  }
  static void describe(ClassBuilder<CallRecorder>& c) {
    c.operation("press", &CallRecorder::press);
    c.operation("take", &CallRecorder::take);
    c.operation("show", &CallRecorder::show);
  }
};

class UiTest : public ::testing::Test {
 protected:
  UiTest() : engine(EngineConfig{std::filesystem::path(HS_SOURCE_DIR) / "content", 1}) {
    engine.events().set_echo(false);
    engine.open_empty_scene("Screens");
    input = &engine.add_service(std::make_unique<InputState>());
    draw = &engine.add_service(std::make_unique<FrameDrawData>());
    pointer = &engine.add_service(std::make_unique<PointerEvents>(engine));
    painter = &engine.add_service(std::make_unique<WidgetPainter>(engine));
    recorder = &engine.create_object("Listener").add<CallRecorder>();
  }

  Object& canvas(const std::string& name, int sort_order = 0) {
    Object& o = engine.create_object(name);
    o.add<ScreenRoot>().set_sort_order(sort_order);
    return o;
  }

  // A widget with its top-left corner at `at` and this size, in the
  // parent's canvas units from the parent's top-left corner.
  Object& widget(const std::string& name, Object& parent, glm::vec2 at, glm::vec2 size) {
    Object& o = engine.create_object(name, &parent);
    o.add<WidgetRect>().place(glm::vec2(0.0f), glm::vec2(0.0f), at, size);
    return o;
  }

  // A button (with an image) whose click runs the recorder's "press" with
  // the button's name as argument.
  PushButton& button(const std::string& name, Object& parent, glm::vec2 at, glm::vec2 size) {
    Object& o = widget(name, parent, at, size);
    o.add<WidgetImage>();
    auto& b = o.add<PushButton>();
    b.add_binding(recorder->object(), "CallRecorder", "take", Value(name));
    return b;
  }

  // A player's click: pointer down in one frame, up in the next.
  void click(glm::vec2 at) {
    press(at);
    frame();
    release(at);
    frame();
  }
  // The mouse's left button down or up at a point, in the next frame.
  void press(glm::vec2 at) {
    input->set_pointer(at);
    input->press_button(MouseButton::Left);
  }
  void release(glm::vec2 at) {
    input->set_pointer(at);
    input->release_button(MouseButton::Left);
  }

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      input->begin_frame();
      engine.run_frame(kFrame);
    }
  }

  std::vector<ScreenQuad> quads_of(ScreenShape shape) const {
    std::vector<ScreenQuad> out;
    for (const ScreenQuad& q : draw->screen())
      if (q.shape == shape) out.push_back(q);
    return out;
  }

  Engine engine;
  InputState* input = nullptr;
  FrameDrawData* draw = nullptr;
  PointerEvents* pointer = nullptr;
  WidgetPainter* painter = nullptr;
  CallRecorder* recorder = nullptr;
};

}  // namespace hs::test
