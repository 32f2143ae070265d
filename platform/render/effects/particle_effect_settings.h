// ParticleEffectSettings: everything that shapes one particle effect, as
// plain values. Scene files set these by the names below; a named preset
// (effect_presets.h) is a complete set of them.
//
// The list is written once, as HS_PARTICLE_EFFECT_SETTINGS, because three
// places need it in step: this struct, the component's authored fields and
// the merge of a file's fields over a preset.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/render/effects/effect_values.h"
#include "platform/render/frame_draw_data.h"

namespace hs {

// X(field name, type, default)
#define HS_PARTICLE_EFFECT_SETTINGS(X)                                                                     \
  X(duration, float, 5.0f)                     /* game seconds of one cycle, above 0 */                    \
  X(looping, bool, true)                       /* start a new cycle when one ends */                       \
  X(start_delay, float, 0.0f)                  /* game seconds between play and the first emission */      \
  X(play_on_start, bool, true)                 /* plays whenever it is switched on */                      \
  X(rate, float, 10.0f)                        /* particles per game second while emitting */              \
  X(bursts, std::vector<EffectBurst>, {})      /* extra particles at set times of each cycle */            \
  X(max_particles, int, 1000)                  /* live particles at most; emission waits for room */       \
  X(lifetime, FloatRange, FloatRange::constant(5.0f))                                                      \
  X(start_speed, FloatRange, FloatRange::constant(5.0f)) /* metres per second along the shape's heading */ \
  X(start_size, FloatRange, FloatRange::constant(1.0f))  /* metres across */                               \
  X(start_rotation, FloatRange, FloatRange::constant(0.0f)) /* degrees */                                  \
  X(rotation_speed, FloatRange, FloatRange::constant(0.0f)) /* degrees per second */                       \
  X(start_color, ColorRange, ColorRange::constant(glm::vec4(1.0f)))                                        \
  X(start_velocity, glm::vec3, glm::vec3(0.0f)) /* world axes, added at birth: fall, wind */               \
  X(size_over_life, FloatCurve, FloatCurve())   /* times the start size */                                 \
  X(color_over_life, ColorCurve, ColorCurve())  /* times the start colour */                               \
  X(gravity_factor, float, 0.0f)                /* share of world gravity, 9.81 m/s^2 down */              \
  X(drag, float, 0.0f)                          /* speed lost per second, as a rate: 0 keeps it */         \
  X(sway, float, 0.0f)                          /* metres per second of side-to-side drift (snow) */       \
  X(space, EffectSpace, EffectSpace::World)                                                                \
  X(shape, EmitterShape, EmitterShape::Cone)                                                               \
  X(radius, float, 1.0f)                        /* sphere radius, cone base radius */                      \
  X(angle, float, 25.0f)                        /* cone half-angle in degrees, 0..180 */                   \
  X(box_size, glm::vec3, glm::vec3(1.0f))       /* full edge lengths */                                    \
  X(blend, EffectBlend, EffectBlend::Alpha)                                                                \
  X(sprite, EffectSprite, EffectSprite::SoftDot)                                                           \
  X(streak_seconds, float, 0.05f)               /* a streak is this many seconds of its motion long */

struct ParticleEffectSettings {
#define HS_EFFECT_SETTING_MEMBER(name, type, init) type name = init;
  HS_PARTICLE_EFFECT_SETTINGS(HS_EFFECT_SETTING_MEMBER)
#undef HS_EFFECT_SETTING_MEMBER
};

// Hard ceiling on max_particles, whatever a file asks for.
inline constexpr int kMaxParticlesPerEffect = 100000;

}  // namespace hs
