// SceneAtmosphere: authored fog, sky and light.
#include "platform/render/scene_atmosphere.h"

#include "platform/core/engine.h"
#include "platform/render/renderer.h"

namespace hs {

void SceneAtmosphere::describe(ClassBuilder<SceneAtmosphere>& c) {
  // Keeps on_create from overwriting changes that later set-up code makes to the renderer's
  // atmosphere.
  c.order(-100);
  c.field("fog", &SceneAtmosphere::fog_);
  c.field("fog_color", &SceneAtmosphere::fog_color_);
  c.field("fog_density", &SceneAtmosphere::fog_density_);
  c.field("sky", &SceneAtmosphere::sky_);
  c.field("ambient", &SceneAtmosphere::ambient_);
  c.field("ground_ambient", &SceneAtmosphere::ground_ambient_);
  c.field("rim", &SceneAtmosphere::rim_);
  c.field("sun_direction", &SceneAtmosphere::sun_direction_);
  c.field("sun_color", &SceneAtmosphere::sun_color_);
}

Atmosphere SceneAtmosphere::values() const {
  Atmosphere a;
  a.fog = fog_;
  a.fog_color = fog_color_;
  a.fog_density = fog_density_;
  a.sky = sky_.material;
  a.ambient = ambient_;
  // Only x is tested: the default -1 takes ambient, while 0, 0, 0 is kept as a real black.
  a.ground_ambient = ground_ambient_.x < 0.0f ? ambient_ : ground_ambient_;
  a.rim = rim_;
  a.sun_direction = sun_direction_;
  a.sun_color = sun_color_;
  return a;
}

// Replaces the five light values as a set and leaves fog and sky alone. Without a sky, or with one
// that has no light, nothing changes.
void Atmosphere::take_sky_light() {
  if (!sky || !sky->has_light) return;
  const Material::Light& l = sky->light;
  sun_direction = l.sun_direction;
  sun_color = l.sun_color;
  ambient = l.ambient;
  ground_ambient = l.ground_ambient;
  rim = l.rim;
}

// The sky must be resolved before values() reads its material. An error is logged and the
// remaining values still apply; with no Renderer service nothing is applied.
void SceneAtmosphere::on_create() {
  std::string err;
  sky_.resolve(engine(), &err);
  if (!err.empty()) engine().log("SceneAtmosphere on " + object().path() + ": sky: " + err);
  if (Renderer* r = engine().service<Renderer>()) r->atmosphere() = values();
}

}  // namespace hs
