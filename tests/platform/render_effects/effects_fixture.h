// Shared set-up of the effect tests: an engine with an empty scene and the
// frame's draw lists, and helpers that place an effect and run frames.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/effects/motion_trail.h"
#include "platform/render/effects/particle_effect.h"
#include "platform/render/frame_draw_data.h"

namespace hs::test {

inline constexpr double kFrame = 1.0 / 60.0;

// Settings that keep every particle for the length of a test, born still
// at the emitter, so counts and places are easy to reason about.
inline ParticleEffectSettings quiet_settings() {
  ParticleEffectSettings s;
  s.duration = 100.0f;
  s.rate = 0.0f;
  s.lifetime = FloatRange::constant(100.0f);
  s.start_speed = FloatRange::constant(0.0f);
  s.shape = EmitterShape::Point;
  return s;
}

class EffectsTest : public ::testing::Test {
 protected:
  // The shipped content folder, for its effect presets.
  explicit EffectsTest(uint64_t seed = 1)
      : engine(EngineConfig{std::filesystem::path(HS_SOURCE_DIR) / "content", seed}) {
    engine.events().set_echo(false);
    engine.open_empty_scene("Effects");
    draw = &engine.add_service(std::make_unique<FrameDrawData>());
  }

  // The settings go in before the object is shown, as a scene file's would.
  ParticleEffect& effect(const ParticleEffectSettings& s, const std::string& name = "Effect",
                         const glm::vec3& position = glm::vec3(0.0f)) {
    Object& o = engine.create_object(name);
    o.set_shown(false);
    o.transform().set_position(position);
    auto& fx = o.add<ParticleEffect>();
    fx.set_settings(s);
    o.set_shown(true);
    return fx;
  }

  void frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) engine.run_frame(dt);
  }

  Engine engine;
  FrameDrawData* draw = nullptr;
};

}  // namespace hs::test
