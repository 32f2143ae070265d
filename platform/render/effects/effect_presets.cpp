// The preset table. Numbers were chosen by eye for a hunter's view: rain
// and snow dense enough to read through a scope, dust thick but not blinding.
#include "platform/render/effects/effect_presets.h"

#include <map>

namespace hs {
namespace {

ParticleEffectSettings rain() {
  ParticleEffectSettings s;
  s.duration = 1.0f;
  s.rate = 800.0f;
  s.max_particles = 1000;
  s.lifetime = FloatRange::between(0.9f, 1.1f);
  s.start_speed = FloatRange::constant(0.0f);
  s.start_velocity = {0.6f, -16.0f, 0.0f};
  s.gravity_factor = 0.2f;
  s.start_size = FloatRange::between(0.03f, 0.045f);
  s.start_color = ColorRange::between({0.62f, 0.66f, 0.72f, 0.4f}, {0.75f, 0.78f, 0.85f, 0.6f});
  s.shape = EmitterShape::Box;
  s.box_size = {40.0f, 1.0f, 40.0f};
  s.sprite = EffectSprite::Streak;
  s.streak_seconds = 0.055f;
  return s;
}

ParticleEffectSettings snowfall() {
  ParticleEffectSettings s;
  s.duration = 1.0f;
  s.rate = 450.0f;
  s.max_particles = 3500;
  s.lifetime = FloatRange::between(6.0f, 8.0f);
  s.start_speed = FloatRange::constant(0.0f);
  s.start_velocity = {0.2f, -1.4f, 0.1f};
  s.sway = 0.6f;
  s.start_size = FloatRange::between(0.03f, 0.07f);
  s.start_rotation = FloatRange::between(0.0f, 360.0f);
  s.rotation_speed = FloatRange::between(-40.0f, 40.0f);
  s.start_color = ColorRange::between({0.92f, 0.94f, 0.97f, 0.8f}, {1.0f, 1.0f, 1.0f, 1.0f});
  s.color_over_life = ColorCurve();
  s.color_over_life.add(0.0f, {1, 1, 1, 0});
  s.color_over_life.add(0.08f, {1, 1, 1, 1});
  s.color_over_life.add(0.85f, {1, 1, 1, 1});
  s.color_over_life.add(1.0f, {1, 1, 1, 0});
  s.shape = EmitterShape::Box;
  s.box_size = {40.0f, 1.0f, 40.0f};
  s.sprite = EffectSprite::Flake;
  return s;
}

ParticleEffectSettings dust_storm() {
  ParticleEffectSettings s;
  s.duration = 2.0f;
  s.rate = 140.0f;
  s.max_particles = 1200;
  s.lifetime = FloatRange::between(4.0f, 7.0f);
  s.start_speed = FloatRange::between(0.0f, 1.0f);
  s.start_velocity = {7.0f, 0.2f, 1.5f};
  s.sway = 1.2f;
  s.start_size = FloatRange::between(2.0f, 5.0f);
  s.start_rotation = FloatRange::between(0.0f, 360.0f);
  s.rotation_speed = FloatRange::between(-15.0f, 15.0f);
  s.start_color = ColorRange::between({0.70f, 0.56f, 0.38f, 0.25f}, {0.82f, 0.68f, 0.48f, 0.4f});
  s.size_over_life = FloatCurve::line(0.8f, 1.4f);
  s.color_over_life = ColorCurve();
  s.color_over_life.add(0.0f, {1, 1, 1, 0});
  s.color_over_life.add(0.2f, {1, 1, 1, 1});
  s.color_over_life.add(0.75f, {1, 1, 1, 1});
  s.color_over_life.add(1.0f, {1, 1, 1, 0});
  s.shape = EmitterShape::Box;
  s.box_size = {50.0f, 8.0f, 50.0f};
  s.sprite = EffectSprite::Smoke;
  return s;
}

ParticleEffectSettings muzzle_glow() {
  ParticleEffectSettings s;
  s.duration = 0.1f;
  s.looping = false;
  s.play_on_start = false;
  s.rate = 0.0f;
  s.bursts = {{0.0f, 3}};
  s.max_particles = 8;
  s.lifetime = FloatRange::between(0.05f, 0.08f);
  s.start_speed = FloatRange::between(0.0f, 0.5f);
  s.start_size = FloatRange::between(0.18f, 0.3f);
  s.start_rotation = FloatRange::between(0.0f, 360.0f);
  s.start_color = ColorRange::between({1.0f, 0.72f, 0.32f, 1.0f}, {1.0f, 0.88f, 0.55f, 1.0f});
  s.size_over_life = FloatCurve::line(1.0f, 1.6f);
  s.color_over_life = ColorCurve::line({1, 1, 1, 1}, {1, 0.6f, 0.3f, 0});
  s.space = EffectSpace::Local;
  s.shape = EmitterShape::Cone;
  s.radius = 0.02f;
  s.angle = 15.0f;
  s.blend = EffectBlend::Additive;
  s.sprite = EffectSprite::SoftDot;
  return s;
}

ParticleEffectSettings hit_puff() {
  ParticleEffectSettings s;
  s.duration = 0.5f;
  s.looping = false;
  s.rate = 0.0f;
  s.bursts = {{0.0f, 14}};
  s.max_particles = 32;
  s.lifetime = FloatRange::between(0.4f, 0.9f);
  s.start_speed = FloatRange::between(1.0f, 3.5f);
  s.start_size = FloatRange::between(0.05f, 0.14f);
  s.start_rotation = FloatRange::between(0.0f, 360.0f);
  s.rotation_speed = FloatRange::between(-90.0f, 90.0f);
  s.start_color = ColorRange::between({0.45f, 0.38f, 0.30f, 0.85f}, {0.62f, 0.54f, 0.44f, 0.85f});
  s.size_over_life = FloatCurve::line(1.0f, 3.0f);
  s.color_over_life = ColorCurve::line({1, 1, 1, 1}, {1, 1, 1, 0});
  s.gravity_factor = 0.25f;
  s.drag = 3.0f;
  s.shape = EmitterShape::Cone;
  s.radius = 0.03f;
  s.angle = 35.0f;
  s.sprite = EffectSprite::Smoke;
  return s;
}

ParticleEffectSettings decay() {
  ParticleEffectSettings s;
  s.duration = 2.0f;
  s.rate = 6.0f;
  s.max_particles = 40;
  s.lifetime = FloatRange::between(2.0f, 3.5f);
  s.start_speed = FloatRange::between(0.05f, 0.2f);
  s.start_velocity = {0.0f, 0.25f, 0.0f};
  s.sway = 0.1f;
  s.start_size = FloatRange::between(0.25f, 0.5f);
  s.start_rotation = FloatRange::between(0.0f, 360.0f);
  s.rotation_speed = FloatRange::between(-10.0f, 10.0f);
  s.start_color = ColorRange::between({0.32f, 0.34f, 0.24f, 0.3f}, {0.42f, 0.44f, 0.32f, 0.4f});
  s.size_over_life = FloatCurve::line(0.7f, 1.8f);
  s.color_over_life = ColorCurve();
  s.color_over_life.add(0.0f, {1, 1, 1, 0});
  s.color_over_life.add(0.25f, {1, 1, 1, 1});
  s.color_over_life.add(1.0f, {1, 1, 1, 0});
  s.shape = EmitterShape::Sphere;
  s.radius = 0.3f;
  s.sprite = EffectSprite::Smoke;
  return s;
}

const std::map<std::string, ParticleEffectSettings, std::less<>>& table() {
  static const std::map<std::string, ParticleEffectSettings, std::less<>> t{
      {"rain", rain()},           {"snowfall", snowfall()}, {"dust_storm", dust_storm()},
      {"muzzle_glow", muzzle_glow()}, {"hit_puff", hit_puff()}, {"decay", decay()},
  };
  return t;
}

}  // namespace

const ParticleEffectSettings* particle_effect_preset(std::string_view name) {
  auto it = table().find(name);
  return it == table().end() ? nullptr : &it->second;
}

const std::vector<std::string>& particle_effect_preset_names() {
  static const std::vector<std::string> names{"rain", "snowfall", "dust_storm", "muzzle_glow", "hit_puff", "decay"};
  return names;
}

std::string FieldCodec<EffectPresetName>::read(const FieldValue& j, EffectPresetName& out, FieldReader&) {
  std::string known;
  for (auto& n : particle_effect_preset_names()) known += (known.empty() ? "" : ", ") + n;
  if (!j.is_string()) return "expected a preset name (" + known + "), found " + j.type_name();
  const std::string name = j.as_string();
  if (!name.empty() && !particle_effect_preset(name)) return "no preset named '" + name + "' (known: " + known + ")";
  out.name = name;
  return {};
}

}  // namespace hs
