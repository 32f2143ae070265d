// ParticleEffect: a component that emits, moves and ages particles on the
// CPU and hands them to the renderer each frame as one EffectBatch on the
// layer of its object (FrameDrawData, filled in on_after_frame).
//
// It runs on game time, so a time scale of 0 freezes it and bullet time
// slows it. An effect plays in cycles of `duration`: after `start_delay` it
// emits `rate` particles per second plus its bursts; a looping effect starts
// the next cycle, a one-shot stops emitting and lives on until its last
// particle dies. stop() ends emission and lets live particles age out;
// clear() removes the live ones. Switching the component or its object off
// stops and hides it; switching it on plays it again when `play_on_start`.
//
// Random picks come from the engine's generator, so a seeded run repeats.
// Particles sit in one pool sized to `max_particles`: no allocation per
// particle. The object's scale does not size the particles.
//
// Scene files set the fields of ParticleEffectSettings by name, and
// "preset" (effect_presets.h) to start from a named effect; fields written
// beside a preset override it. Operations: play, stop, clear, emit (count).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/transient.h"
#include "platform/render/effects/effect_presets.h"
#include "platform/render/effects/particle_effect_settings.h"

namespace hs {

class ParticleEffect : public Component {
 public:
  static void describe(ClassBuilder<ParticleEffect>& c);

  const ParticleEffectSettings& settings() const { return settings_; }
  // Out-of-range values are brought into range. Live particles stay (the
  // oldest beyond a smaller max_particles go).
  void set_settings(const ParticleEffectSettings& s);
  // Takes a preset's settings; false (and nothing changes) for an unknown name.
  bool use_preset(std::string_view name);
  const std::string& preset() const { return preset_.name; }

  // From the start of a cycle (after the start delay); nothing when
  // already playing or switched off.
  void play();
  void stop();
  void clear();
  // count particles now, playing or not (room permitting; not while switched off).
  void emit(int count);

  // Emitting, or waiting out its start delay.
  bool is_playing() const { return run_->playing; }
  // Playing, or some particle still alive.
  bool is_alive() const { return run_->playing || !run_->particles.empty(); }
  size_t particle_count() const { return run_->particles.size(); }
  // Game seconds into the current cycle.
  float cycle_time() const { return run_->cycle_time; }
  // Where particle i is now, in world space.
  glm::vec3 particle_position(size_t i) const;

  void on_create() override;
  void on_switched_on() override;
  void on_switched_off() override;
  void on_after_frame() override;

 private:
  struct Particle {
    glm::vec3 position{0.0f};  // world or emitter-local, by settings_.space
    glm::vec3 velocity{0.0f};
    glm::vec4 color{1.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    float rotation = 0.0f;
    float rotation_speed = 0.0f;
    glm::vec2 sway{1.0f, 0.0f};  // drift heading in x and z, turning as it ages
  };
  // The emitter's placement this frame, and world forces in simulation space.
  struct Frame {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 acceleration{0.0f};
    glm::vec3 start_velocity{0.0f};
  };

  void resolve_authored();
  Frame current_frame() const;
  void age_particles(float dt, const Frame& f);
  void advance_emission(float dt, const Frame& f);
  // n particles born spread over the last `span` seconds, the newest `after` seconds ago.
  void spawn(int n, float span, float after, const Frame& f);
  void spawn_one(float age, const Frame& f);
  void draw() const;
  // `sway_turn`: cosine and sine of the sway's turn over dt.
  void move(Particle& p, float dt, const glm::vec3& acceleration, const glm::vec2& sway_turn) const;

  ParticleEffectSettings settings_;
  bool resolved_ = false;  // settings_ hold the authored fields (or code set them)

  // Authored fields, merged over the preset (or the defaults) at creation.
  EffectPresetName preset_;
#define HS_EFFECT_AUTHORED_MEMBER(name, type, init) EffectOverride<type> authored_##name##_;
  HS_PARTICLE_EFFECT_SETTINGS(HS_EFFECT_AUTHORED_MEMBER)
#undef HS_EFFECT_AUTHORED_MEMBER

  // Playback; a copy has the same settings, no live particles and is not playing.
  struct Playback {
    bool playing = false;
    float delay_left = 0.0f;
    float cycle_time = 0.0f;
    double emit_carry = 0.0;  // fraction of a particle owed to the next frame
    std::vector<uint8_t> burst_fired;
    std::vector<Particle> particles;
  };
  Transient<Playback> run_;
};

}  // namespace hs
