// FrameDrawData: what the modules above the renderer hand it for one frame,
// as plain values. Screen widgets fill the screen layer (quads in window
// pixels, drawn over every camera in list order); particle effects and
// trails fill the effect layer (world-space billboards and strips, drawn by
// the cameras whose layer mask takes their layer). Nothing here keeps a
// pointer into the scene, so the lists stay valid after destruction and
// scene changes at the end of the frame.
//
// The lists are cleared at the start of each frame; producers fill them
// during the frame (effects in `on_after_frame`, widgets at frame end) and
// the renderer draws them after `Engine::run_frame`. Under the null renderer
// nobody draws them, and they are cleared all the same.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/service.h"

namespace hs {

// A CPU-side picture the renderer uploads when first seen and again when
// `version` changes (a font atlas that grows, say). Shared by the quads
// that use it; the renderer keys its GPU copy by this object.
struct ScreenImage {
  int width = 0;
  int height = 0;
  int channels = 4;  // 1: coverage (glyphs; colour comes from the quad), 4: RGBA
  std::vector<uint8_t> pixels;  // rows top to bottom
  uint32_t version = 0;
};

// Shapes the screen shader draws from the quad's rectangle alone, with
// smooth edges: no texture needed.
enum class ScreenShape : uint8_t {
  Rect,         // plain, or the image's texels when `image` is set
  RoundedRect,  // `shape_param`: corner radius in pixels
  Circle,       // the largest circle in the rectangle
  Ring,         // `shape_param`: ring thickness as a fraction of the radius
  Crosshair,    // `shape_param`: line width in pixels; a gap in the centre
  ScopeMask,    // opaque outside the largest circle, clear inside
  Glyph,        // `image` is a coverage atlas; uv picks the glyph
  // A piece of a round window's rim: opaque outside the circle centred on
  // `clip_min` with radius `clip_max.x`, fading to clear over `clip_max.y`
  // pixels inside it. Only drawn over the thin band where the rim is, so
  // that a full-screen mask costs plain rectangles elsewhere.
  RimEdge,
};

enum class ScreenFill : uint8_t {
  None,
  Horizontal,  // `fill_origin` 0: from the left, 1: from the right
  Vertical,    // `fill_origin` 0: from the bottom, 1: from the top
  Radial,      // a sweep round the centre; `fill_origin` 0 bottom, 1 right, 2 top, 3 left
};

struct ScreenQuad {
  glm::vec2 min{0.0f};  // window pixels, origin top left
  glm::vec2 max{0.0f};
  glm::vec4 color{1.0f};  // straight (not premultiplied) alpha
  std::shared_ptr<const ScreenImage> image;
  glm::vec2 uv_min{0.0f};  // into `image`, origin top left
  glm::vec2 uv_max{1.0f};
  ScreenShape shape = ScreenShape::Rect;
  float shape_param = 0.0f;
  ScreenFill fill = ScreenFill::None;
  float fill_amount = 1.0f;  // 0..1 of the shape that shows
  int fill_origin = 0;
  bool fill_clockwise = true;
  // Pixels outside the clip rectangle are not drawn (masks, scroll areas).
  bool clip = false;
  glm::vec2 clip_min{0.0f};
  glm::vec2 clip_max{0.0f};
};

enum class EffectBlend : uint8_t { Alpha, Additive };

// The soft sprite a particle is drawn with, made by the shader.
enum class EffectSprite : uint8_t {
  SoftDot,  // round, soft edge: glows, puffs
  Streak,   // a line along `stretch`: rain
  Flake,    // small and sharp: snow
  Smoke,    // large, very soft, noisy edge: dust, decay
};

struct EffectParticle {
  glm::vec3 position{0.0f};  // world
  float size = 0.1f;         // world metres across
  glm::vec4 color{1.0f};
  float rotation_degrees = 0.0f;
  // For streaks: the world vector the streak runs along (its length is the
  // streak's length); zero for the others.
  glm::vec3 stretch{0.0f};
};

struct EffectBatch {
  int layer = 0;  // the layer of the effect's object
  EffectBlend blend = EffectBlend::Alpha;
  EffectSprite sprite = EffectSprite::SoftDot;
  std::vector<EffectParticle> particles;
};

// A ribbon through world points that turns to face the camera.
struct TrailStrip {
  int layer = 0;
  EffectBlend blend = EffectBlend::Alpha;
  std::vector<glm::vec3> points;  // oldest first
  std::vector<float> widths;      // one per point, metres
  std::vector<glm::vec4> colors;  // one per point
};

class FrameDrawData : public Service {
 public:
  // The screen's size in window pixels. The window sets it; headless runs
  // keep the default so that layout and hit tests match a window of that size.
  glm::ivec2 screen_size() const { return screen_size_; }
  void set_screen_size(glm::ivec2 size) { screen_size_ = size; }

  // The share of each particle effect's max_particles that may live, set
  // by the renderer from the quality level (1 without a renderer).
  float particle_share() const { return particle_share_; }
  void set_particle_share(float share) { particle_share_ = share; }

  std::vector<ScreenQuad>& screen() { return screen_; }
  const std::vector<ScreenQuad>& screen() const { return screen_; }
  std::vector<EffectBatch>& effects() { return effects_; }
  const std::vector<EffectBatch>& effects() const { return effects_; }
  std::vector<TrailStrip>& trails() { return trails_; }
  const std::vector<TrailStrip>& trails() const { return trails_; }

  // Where the 3D can show this frame, in window pixels (min.xy, max.xy):
  // an opaque full-screen mask with a round window (the rifle's scope)
  // hides everything outside the window's square, which then need not be
  // drawn. Zero size: the whole window.
  glm::vec4 scene_window() const { return scene_window_; }
  void set_scene_window(const glm::vec4& r) { scene_window_ = r; }

  void on_frame_start() override {
    screen_.clear();
    effects_.clear();
    trails_.clear();
    scene_window_ = glm::vec4(0.0f);
  }

  static constexpr glm::ivec2 kDefaultScreenSize{1280, 720};

 private:
  glm::ivec2 screen_size_ = kDefaultScreenSize;
  float particle_share_ = 1.0f;
  std::vector<ScreenQuad> screen_;
  std::vector<EffectBatch> effects_;
  std::vector<TrailStrip> trails_;
  glm::vec4 scene_window_{0.0f};
};

}  // namespace hs
