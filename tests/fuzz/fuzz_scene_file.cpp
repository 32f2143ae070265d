// Scene and template files, loaded into a live engine with every class the
// game registers, references and templates resolved against the content.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "kits/touch_input/touch_input_classes.h"
#include "platform/animation/animation_classes.h"
#include "platform/audio/audio_classes.h"
#include "platform/core/engine.h"
#include "platform/core/scene_file.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics_classes.h"
#include "platform/render/effects/render_effects_classes.h"
#include "platform/render/render_classes.h"
#include "platform/ui/ui_classes.h"
#include "state/register_state_classes.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

hs::Engine& engine() {
  static hs::Engine* e = [] {
    auto* made = new hs::Engine(hs::EngineConfig{hs::fuzz::content_root(), 1});
    hs::register_state_classes(made->classes());
    hs::register_animation_classes(made->classes());
    hs::register_audio_classes(made->classes());
    hs::register_touch_input_classes(made->classes());
    hs::register_ui_classes(made->classes());
    hs::register_render_effects_classes(made->classes());
    hs::register_render_classes(made->classes());
    hs::register_physics_classes(made->classes());
    hs::register_navigation_classes(made->classes());
    made->events().set_echo(false);
    return made;
  }();
  return *e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Each input is read as a scene and as a template.
  const auto file = hs::fuzz::scratch_file("scene.json", data, size);
  hs::Engine& e = engine();
  for (bool is_template : {false, true}) {
    hs::Scene& scene = e.open_empty_scene();
    hs::SceneFileLoader::load(e, scene, file, is_template);
  }
  e.events().drain();
  return 0;
}
