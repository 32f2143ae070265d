// A small engine for the menu tests: an empty live scene, a progress store
// in a temporary folder, input, virtual input and tweens, and the menu's
// click sound so a test can tell whether a handler clicked.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kits/touch_input/virtual_input.h"
#include "kits/tween/tweens.h"
#include "platform/audio/sound_clip.h"
#include "platform/audio/sound_emitter.h"
#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "platform/store/progress_store.h"
#include "platform/ui/push_button.h"
#include "platform/ui/text_label.h"
#include "platform/web/web_pages.h"
#include "state/game_state.h"
#include "state/progress.h"
#include "tests/platform/core/content_dir.h"

namespace hs::test {

class MenuTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 60.0;

  void SetUp() override {
    reset_game_state();
    engine = std::make_unique<Engine>(EngineConfig{dir.root(), 1});
    store = &engine->add_service(std::make_unique<Progress>(ProgressStore::open(dir.root() / "progress.db"))).store();
    input = &engine->add_service(std::make_unique<InputState>());
    engine->add_service(std::make_unique<VirtualInput>(*engine));
    engine->add_service(std::make_unique<Tweens>(*engine));
    engine->add_service(std::make_unique<WebPages>(*engine, WebPages::Opening::kRecordOnly));
    engine->open_empty_scene("Menu", 1);
    click_sound = &engine->create_object("ButtonClickSound").add<SoundEmitter>();
    click_sound->set_clip(SoundClip::from_samples("click", 8000, 1, std::vector<int16_t>(800, 0)));
  }
  void TearDown() override { reset_game_state(); }

  Object& make(const std::string& name, Object* parent = nullptr, bool shown = true) {
    Object& o = engine->create_object(name, parent);
    o.set_shown(shown);
    return o;
  }
  TextLabel& label(const std::string& name, Object* parent = nullptr) { return make(name, parent).add<TextLabel>(); }
  // Whether the click sound was started since the last look.
  bool clicked() {
    const bool was = click_sound->is_playing();
    click_sound->stop();
    return was;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      input->begin_frame();  // as the app's frame loop does
      engine->run_frame(kDt);
    }
  }

  ContentDir dir;
  std::unique_ptr<Engine> engine;
  ProgressStore* store = nullptr;
  InputState* input = nullptr;
  SoundEmitter* click_sound = nullptr;
};

}  // namespace hs::test
