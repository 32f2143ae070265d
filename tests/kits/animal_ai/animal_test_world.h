// A small world for the animal-AI tests and bench: a navigation mesh made
// of triangles in code and animals built like the generated ones (a NavAgent,
// a ClipPlayer with the deer's clips, a Root/Spine skeleton).
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "kits/animal_ai/animal_ai.h"
#include "platform/animation/clip_file.h"
#include "platform/animation/clip_player.h"
#include "platform/core/engine.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation.h"
#include "tests/platform/navigation/nav_test_scenes.h"

namespace hs::animaltest {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kHip = 0.92f;  // the deer's spine height

// The deer's generated clips, read once.
inline const ClipList& deer_clips() {
  static const ClipList clips = [] {
    std::ifstream in(std::string(HS_SOURCE_DIR) + "/content/animations/deer.clips.json");
    std::stringstream text;
    text << in.rdbuf();
    ClipParse parsed = parse_clip_file(text.str());
    return parsed.clips;
  }();
  return clips;
}

// Ground rising along x by `rise` metres per metre.
inline TriangleSoup ramp(float half, float rise) {
  TriangleSoup s;
  const int n = 8;  // cells per side, so the surface is sampled finely enough
  const float step = 2.0f * half / n;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      const float x = -half + step * i, z = -half + step * j;
      s.vertices.push_back({x, rise * x, z});
    }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const auto a = static_cast<uint32_t>(i * (n + 1) + j), b = a + 1, c = a + n + 1, d = c + 1;
      s.indices.insert(s.indices.end(), {a, b, d, a, d, c});
    }
  return s;
}

struct AnimalWorld {
  AnimalWorld() {
    engine.events().set_echo(false);
    engine.open_empty_scene("Hunt");
  }

  AnimalAI& spawn(const glm::vec3& at, const std::string& name = "Deer") {
    Object& o = engine.create_object(name);
    o.set_tag("Enemy");
    o.transform().set_position(at);
    Object& root = engine.create_object("Root", &o);
    Object& spine = engine.create_object("Spine", &root);
    spine.transform().set_local_position({0.0f, kHip, 0.0f});
    Object& head = engine.create_object("Head", &engine.create_object("Neck", &spine));
    engine.create_object("EarL", &head);
    engine.create_object("EarR", &head);
    engine.create_object("Tail", &spine);
    for (const char* leg : {"FL", "FR", "BL", "BR"})
      engine.create_object(std::string("Shin") + leg, &engine.create_object(std::string("Leg") + leg, &spine));
    ClipPlayer& clips = o.add<ClipPlayer>();
    for (auto& c : deer_clips()) clips.add_clip(c);
    clips.set_current_clip("Idle");
    o.add<NavAgent>();
    return o.add<AnimalAI>();
  }

  void run(double seconds) {
    for (int i = 0; i * kFrame < seconds; ++i) engine.run_frame(kFrame);
  }
  // Runs frames until done() or the game-time budget is spent; true if done.
  template <class F>
  bool run_until(double seconds, F&& done) {
    for (int i = 0; i * kFrame < seconds; ++i) {
      engine.run_frame(kFrame);
      if (done()) return true;
    }
    return false;
  }

  Engine engine;
  Navigation& nav = engine.add_service(std::make_unique<Navigation>(engine));
};

}  // namespace hs::animaltest
