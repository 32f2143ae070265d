// ParticleEffect: playback, emission, motion and the per-frame batch.
#include "platform/render/effects/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/frame_draw_data.h"

namespace hs {
namespace {

constexpr float kGravity = 9.81f;
constexpr float kTwoPi = 6.28318530718f;
// Keeps a cycle longer than zero, since advance_emission steps through a frame by whole cycles and
// needs each one to use up some time.
constexpr float kMinDuration = 0.01f;
// Radians per second that a swaying particle's drift heading turns: each
// one circles lazily, a few seconds a turn, starting at a random heading.
constexpr float kSwayTurnRate = 1.3f;

// Cosine and sine of the heading's turn over dt, which move applies as a rotation. At 1.3 rad/s a
// full circle takes about 4.8 s.
glm::vec2 sway_turn(float dt) { return {std::cos(kSwayTurnRate * dt), std::sin(kSwayTurnRate * dt)}; }
// A long frame at a high time scale could span many short cycles; past this
// many the rest of the frame's emission is dropped rather than freezing.
constexpr int kMaxCyclesPerFrame = 64;

// Picking the height z evenly, then an angle around it, spreads directions evenly over the sphere,
// because bands of equal height have equal area. The max guards the root against a tiny negative
// from rounding.
glm::vec3 random_unit(Random& rng) {
  const float z = rng.range(-1.0f, 1.0f);
  const float a = rng.range(0.0f, kTwoPi);
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

// Brings settings into range; returns what was wrong, in words.
std::vector<std::string> sanitize(ParticleEffectSettings& s) {
  std::vector<std::string> problems;
  auto at_least = [&](float& v, float lo, const char* what) {
    // Written as a negated comparison so that NaN, which fails every comparison, is replaced by
    // the limit too.
    if (!(v >= lo)) {
      problems.push_back(std::string(what) + " must be at least " + std::to_string(lo) + ", found " +
                         std::to_string(v) + "; using " + std::to_string(lo));
      v = lo;
    }
  };
  auto range_at_least = [&](FloatRange& r, float lo, const char* what) {
    if (!(r.min >= lo)) {
      problems.push_back(std::string(what) + " must not go below " + std::to_string(lo));
      r.min = lo;
    }
    // An inverted range collapses onto its lower end without a message: 3 to 1 becomes 3 to 3.
    if (!(r.max >= r.min)) r.max = r.min;
  };
  at_least(s.duration, kMinDuration, "duration");
  at_least(s.start_delay, 0.0f, "start_delay");
  at_least(s.rate, 0.0f, "rate");
  at_least(s.gravity_factor, -1000.0f, "gravity_factor");
  at_least(s.drag, 0.0f, "drag");
  at_least(s.sway, 0.0f, "sway");
  at_least(s.radius, 0.0f, "radius");
  at_least(s.angle, 0.0f, "angle");
  at_least(s.streak_seconds, 0.0f, "streak_seconds");
  if (s.angle > 180.0f) {
    problems.push_back("angle must be at most 180; using 180");
    s.angle = 180.0f;
  }
  if (s.max_particles < 0 || s.max_particles > kMaxParticlesPerEffect) {
    const int fixed = std::clamp(s.max_particles, 0, kMaxParticlesPerEffect);
    problems.push_back("max_particles must lie in 0.." + std::to_string(kMaxParticlesPerEffect) + ", found " +
                       std::to_string(s.max_particles) + "; using " + std::to_string(fixed));
    s.max_particles = fixed;
  }
  range_at_least(s.lifetime, 0.0f, "lifetime");
  range_at_least(s.start_size, 0.0f, "start_size");
  range_at_least(s.start_speed, -1e9f, "start_speed");
  s.box_size = glm::abs(s.box_size);
  for (size_t i = 0; i < s.bursts.size(); ++i) {
    EffectBurst& b = s.bursts[i];
    if (b.count < 0) b.count = 0;
    if (!(b.time >= 0.0f)) b.time = 0.0f;
    // Relies on duration having been corrected above. In a 5 s cycle a burst at 7 s moves to 5 s,
    // where the end of the cycle sets it off.
    if (b.time > s.duration) {
      problems.push_back("burst " + std::to_string(i) + " at " + std::to_string(b.time) +
                         " s comes after the end of the cycle; it fires at the end");
      b.time = s.duration;
    }
  }
  return problems;
}

}  // namespace

void ParticleEffect::describe(ClassBuilder<ParticleEffect>& c) {
  c.field("preset", &ParticleEffect::preset_);
// Files write into the authored overrides, not into settings_, so resolve_authored can tell which
// fields to lay over the preset.
#define HS_EFFECT_FIELD(name, type, init) c.field(#name, &ParticleEffect::authored_##name##_);
  HS_PARTICLE_EFFECT_SETTINGS(HS_EFFECT_FIELD)
#undef HS_EFFECT_FIELD
  c.operation("play", &ParticleEffect::play);
  c.operation("stop", &ParticleEffect::stop);
  c.operation("clear", &ParticleEffect::clear);
  c.operation("emit", &ParticleEffect::emit);
}

// Layers the settings once: defaults, then the preset if its name is found, then the authored
// fields. Values already given through set_settings mark the effect resolved and are not
// overwritten here.
void ParticleEffect::resolve_authored() {
  if (resolved_) return;
  ParticleEffectSettings s;
  if (!preset_.name.empty())
    if (const ParticleEffectSettings* p = particle_effect_preset(engine(), preset_.name)) s = *p;
#define HS_EFFECT_MERGE(name, type, init) authored_##name##_.apply_to(s.name);
  HS_PARTICLE_EFFECT_SETTINGS(HS_EFFECT_MERGE)
#undef HS_EFFECT_MERGE
  for (const std::string& problem : sanitize(s))
    engine().log("ParticleEffect on '" + object().path() + "': " + problem);
  settings_ = std::move(s);
  resolved_ = true;
  run_->particles.reserve(size_t(settings_.max_particles));
  run_->burst_fired.assign(settings_.bursts.size(), 0);
}

// Unlike resolve_authored, this corrects values without logging them. Setting resolved_ keeps a
// later play, emit or on_create from putting the authored fields back.
void ParticleEffect::set_settings(const ParticleEffectSettings& s) {
  settings_ = s;
  sanitize(settings_);
  resolved_ = true;
  const size_t cap = size_t(settings_.max_particles);
  if (run_->particles.size() > cap) {
    // Keep the youngest.
    std::nth_element(run_->particles.begin(), run_->particles.begin() + cap, run_->particles.end(),
                     [](const Particle& a, const Particle& b) { return a.age < b.age; });
    run_->particles.resize(cap);
  }
  run_->particles.reserve(cap);
  // Bursts already behind the cycle's clock do not fire again this cycle.
  run_->burst_fired.assign(settings_.bursts.size(), 0);
  // With the clock at 2 s, a burst at 1 s counts as fired and one at 3 s is still to come. During
  // the start delay the cycle has not begun, so all stay unfired.
  if (run_->playing && run_->delay_left <= 0.0f)
    for (size_t i = 0; i < settings_.bursts.size(); ++i)
      run_->burst_fired[i] = settings_.bursts[i].time < run_->cycle_time ? 1 : 0;
}

// Replaces the whole set of settings; the authored fields are not merged over the new preset.
bool ParticleEffect::use_preset(std::string_view name) {
  const ParticleEffectSettings* p = particle_effect_preset(engine(), name);
  if (!p) return false;
  preset_.name = std::string(name);
  set_settings(*p);
  return true;
}

void ParticleEffect::play() {
  resolve_authored();
  // A switched-off effect neither plays nor keeps a play for later.
  if (run_->playing || !active()) return;
  run_->playing = true;
  run_->delay_left = settings_.start_delay;
  run_->cycle_time = 0.0f;
  run_->emit_carry = 0.0;
  run_->burst_fired.assign(settings_.bursts.size(), 0);
  run_->particles.reserve(size_t(settings_.max_particles));
}

void ParticleEffect::stop() { run_->playing = false; }

void ParticleEffect::clear() { run_->particles.clear(); }

// Age 0 means no catch-up motion: the particles start exactly at the emitter's current placement,
// and the cycle clock and emit_carry are untouched.
void ParticleEffect::emit(int count) {
  resolve_authored();
  if (count > 0 && active()) spawn(count, 0.0f, 0.0f, current_frame());
}

// An index names a pool slot, not a lasting particle, since age_particles refills freed slots from
// the back. An index out of range throws.
glm::vec3 ParticleEffect::particle_position(size_t i) const {
  const Particle& p = run_->particles.at(i);
  if (settings_.space == EffectSpace::World) return p.position;
  return transform().position() + transform().rotation() * p.position;
}

void ParticleEffect::on_create() {
  resolve_authored();
  // A copy arrives resolved with no pool yet.
  run_->particles.reserve(size_t(settings_.max_particles));
  if (run_->burst_fired.size() != settings_.bursts.size()) run_->burst_fired.assign(settings_.bursts.size(), 0);
}

void ParticleEffect::on_switched_on() {
  if (settings_.play_on_start) play();
}

// Clearing playing matters for the next switch-on too, because play returns early while it is set.
void ParticleEffect::on_switched_off() {
  run_->playing = false;
  run_->particles.clear();
  run_->emit_carry = 0.0;
}

// Ageing comes before emission because spawn_one already carries newborns to the end of the frame;
// the other order would advance them twice. Drawing happens even when dt is 0, so a frozen effect
// stays visible.
void ParticleEffect::on_after_frame() {
  const float dt = static_cast<float>(engine().clock().game_delta());
  if (dt > 0.0f) {
    const Frame f = current_frame();
    age_particles(dt, f);
    advance_emission(dt, f);
  }
  draw();
}

ParticleEffect::Frame ParticleEffect::current_frame() const {
  Frame f;
  f.position = transform().position();
  f.rotation = transform().rotation();
  const glm::vec3 gravity(0.0f, -kGravity * settings_.gravity_factor, 0.0f);
  if (settings_.space == EffectSpace::Local) {
    // Forces act in world axes; a local simulation sees them turned.
    const glm::quat to_local = glm::inverse(f.rotation);
    f.acceleration = to_local * gravity;
    f.start_velocity = to_local * settings_.start_velocity;
  } else {
    f.acceleration = gravity;
    f.start_velocity = settings_.start_velocity;
  }
  return f;
}

// Velocity is updated before position, so a step already moves with the new speed. Sway shifts the
// position directly and stays out of velocity, so drag does not damp it and streaks do not lean
// with it.
void ParticleEffect::move(Particle& p, float dt, const glm::vec3& acceleration, const glm::vec2& turn) const {
  p.velocity += acceleration * dt;
  // Exponential decay gives the same loss however time is cut into frames: drag 2 over 0.5 s
  // leaves about 37% of the speed in one step or in thirty.
  if (settings_.drag > 0.0f) p.velocity *= std::exp(-settings_.drag * dt);
  p.position += p.velocity * dt;
  if (settings_.sway > 0.0f) {
    // Turning the heading by a rotation shared by the whole frame costs no
    // trigonometry per particle.
    p.position.x += settings_.sway * p.sway.x * dt;
    p.position.z += settings_.sway * p.sway.y * dt;
    p.sway = {p.sway.x * turn.x - p.sway.y * turn.y, p.sway.x * turn.y + p.sway.y * turn.x};
  }
  p.rotation += p.rotation_speed * dt;
}

void ParticleEffect::age_particles(float dt, const Frame& f) {
  const glm::vec2 turn = sway_turn(dt);
  for (size_t i = 0; i < run_->particles.size();) {
    Particle& p = run_->particles[i];
    p.age += dt;
    // The last particle fills the freed slot, so removal is cheap but pool order is not birth
    // order. The index stays put because the particle moved in has not been aged yet.
    if (p.age >= p.lifetime) {
      p = run_->particles.back();
      run_->particles.pop_back();
      continue;
    }
    move(p, dt, f.acceleration, turn);
    ++i;
  }
}

// Cuts the frame at cycle ends and handles each piece in turn. With a 1 s cycle at 0.9 s and dt
// 0.3, a looping effect emits for 0.1 s, restarts, then emits for 0.2 s; births in the first piece
// are aged by the 0.2 s still remaining.
void ParticleEffect::advance_emission(float dt, const Frame& f) {
  float remaining = dt;
  if (!run_->playing) return;
  // Only the time left after the delay emits: 0.05 s of delay in a 0.08 s frame leaves 0.03 s.
  if (run_->delay_left > 0.0f) {
    const float used = std::min(run_->delay_left, remaining);
    run_->delay_left -= used;
    remaining -= used;
    if (run_->delay_left > 0.0f) return;
  }
  const ParticleEffectSettings& s = settings_;
  for (int cycles = 0; remaining > 0.0f && run_->playing && cycles < kMaxCyclesPerFrame;) {
    const float seg = std::min(remaining, s.duration - run_->cycle_time);
    const float t1 = run_->cycle_time + seg;
    remaining -= seg;
    // The tolerance closes the cycle when float sums land a hair short of duration, instead of
    // leaving a sliver for another pass.
    const bool cycle_ends = t1 >= s.duration - 1e-6f;

    run_->emit_carry += double(s.rate) * double(seg);
    // The small allowance keeps 60 frames of rate/60 from rounding to one short.
    const int n = int(std::floor(run_->emit_carry + 1e-6));
    // The allowance can make n slightly larger than the carry, so the result is held at zero.
    run_->emit_carry = std::max(0.0, run_->emit_carry - n);
    if (n > 0) spawn(n, seg, remaining, f);

    for (size_t i = 0; i < s.bursts.size(); ++i) {
      // A burst exactly at t1 waits for the next piece, unless the cycle ends here and there is
      // none. The fired flag is needed because the time test stays true for the rest of the cycle.
      if (run_->burst_fired[i] || !(s.bursts[i].time < t1 || cycle_ends)) continue;
      run_->burst_fired[i] = 1;
      // A burst at 0.02 s in a piece ending at 0.05 s, with 0.01 s of frame left, is born 0.04 s
      // old.
      spawn(s.bursts[i].count, 0.0f, std::max(0.0f, t1 - s.bursts[i].time) + remaining, f);
    }

    run_->cycle_time = t1;
    if (cycle_ends) {
      ++cycles;
      if (s.looping) {
        run_->cycle_time = 0.0f;
        std::fill(run_->burst_fired.begin(), run_->burst_fired.end(), 0);
      } else {
        run_->cycle_time = s.duration;
        run_->playing = false;
      }
    }
  }
}

void ParticleEffect::spawn(int n, float span, float after, const Frame& f) {
  // The quality level may allow fewer (never none of an effect that has any).
  size_t cap = size_t(settings_.max_particles);
  // A share of 0.25 turns a cap of 1000 into 250. Live particles above a lowered cap are not
  // removed; they only block births until enough have died.
  if (const auto* d = engine().service<FrameDrawData>(); d && d->particle_share() < 1.0f && cap > 0)
    cap = std::max<size_t>(1, size_t(float(cap) * std::max(d->particle_share(), 0.0f)));
  // Two particles over a span of 0.1 s with after at 0 get ages 0.075 and 0.025. Those that find
  // the pool full are dropped, not owed, as emit_carry has already been reduced.
  for (int k = 0; k < n; ++k) {
    if (run_->particles.size() >= cap) return;
    // Born evenly through the span, oldest first, so a slow frame does not
    // release its particles as one clump.
    spawn_one(after + span * (1.0f - (float(k) + 0.5f) / float(n)), f);
  }
}

void ParticleEffect::spawn_one(float age, const Frame& f) {
  Random& rng = engine().random();
  const ParticleEffectSettings& s = settings_;
  glm::vec3 point(0.0f);
  // The box keeps this heading, so its particles leave along the emitter's +z.
  glm::vec3 heading(0.0f, 0.0f, 1.0f);
  switch (s.shape) {
    case EmitterShape::Point:
      heading = random_unit(rng);
      break;
    case EmitterShape::Sphere:
      heading = random_unit(rng);
      // The cube root fills the volume evenly: half the radius holds an eighth of the volume, and
      // a pick of 0.125 gives 0.5.
      point = heading * (s.radius * std::cbrt(rng.value()));
      break;
    case EmitterShape::Box:
      point = {rng.range(-0.5f, 0.5f) * s.box_size.x, rng.range(-0.5f, 0.5f) * s.box_size.y,
               rng.range(-0.5f, 0.5f) * s.box_size.z};
      break;
    case EmitterShape::Cone: {
      const float cos_max = std::cos(glm::radians(s.angle));
      // An even pick of the cosine covers the cap evenly. An angle of 0 gives straight +z, and 180
      // reaches every direction.
      const float cos_t = rng.range(std::min(cos_max, 1.0f), 1.0f);
      const float sin_t = std::sqrt(std::max(0.0f, 1.0f - cos_t * cos_t));
      const float phi = rng.range(0.0f, kTwoPi);
      heading = {sin_t * std::cos(phi), sin_t * std::sin(phi), cos_t};
      // The square root spreads points evenly over the base disc; a pick of 0.25 lands at half the
      // radius.
      const float r = s.radius * std::sqrt(rng.value());
      const float th = rng.range(0.0f, kTwoPi);
      point = {r * std::cos(th), r * std::sin(th), 0.0f};
      break;
    }
  }
  Particle p;
  const glm::vec3 velocity = heading * s.start_speed.pick(rng);
  if (s.space == EffectSpace::World) {
    p.position = f.position + f.rotation * point;
    p.velocity = f.rotation * velocity + f.start_velocity;
  } else {
    p.position = point;
    p.velocity = velocity + f.start_velocity;
  }
  // The order of these picks is part of what a seeded run repeats; reordering or skipping one
  // changes every later pick from the generator.
  p.lifetime = s.lifetime.pick(rng);
  p.size = s.start_size.pick(rng);
  p.color = s.start_color.pick(rng);
  p.rotation = s.start_rotation.pick(rng);
  p.rotation_speed = s.rotation_speed.pick(rng);
  const float heading_angle = rng.range(0.0f, kTwoPi);
  p.sway = {std::cos(heading_angle), std::sin(heading_angle)};
  // Carries the particle from its birth to the end of the frame in one step. One that would
  // already have died never enters the pool, though its random picks are spent.
  if (age > 0.0f) {
    if (age >= p.lifetime) return;
    p.age = age;
    move(p, age, f.acceleration, sway_turn(age));
  }
  run_->particles.push_back(p);
}

void ParticleEffect::draw() const {
  if (run_->particles.empty()) return;
  FrameDrawData* out = engine().service<FrameDrawData>();
  if (!out) return;
  const ParticleEffectSettings& s = settings_;
  EffectBatch batch;
  batch.layer = object().layer();
  batch.blend = s.blend;
  batch.sprite = s.sprite;
  batch.particles.resize(run_->particles.size());
  const bool local = s.space == EffectSpace::Local;
  const glm::vec3 origin = local ? transform().position() : glm::vec3(0.0f);
  const glm::quat turn = local ? transform().rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const bool streak = s.sprite == EffectSprite::Streak;
  for (size_t i = 0; i < run_->particles.size(); ++i) {
    const Particle& p = run_->particles[i];
    // A lifetime of zero reads the curves at their end instead of dividing by zero.
    const float t = p.lifetime > 0.0f ? std::min(p.age / p.lifetime, 1.0f) : 1.0f;
    EffectParticle& e = batch.particles[i];
    e.position = local ? origin + turn * p.position : p.position;
    e.size = p.size * s.size_over_life.at(t);
    e.color = p.color * s.color_over_life.at(t);
    e.rotation_degrees = p.rotation;
    // At 10 m/s and 0.05 streak seconds the stretch is 0.5 m. Local velocities are turned to world
    // axes to match the position.
    e.stretch = streak ? (local ? turn * p.velocity : p.velocity) * s.streak_seconds : glm::vec3(0.0f);
  }
  out->effects().push_back(std::move(batch));
}

}  // namespace hs
