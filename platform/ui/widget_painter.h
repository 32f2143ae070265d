// WidgetPainter: the service that hands the screen widgets to the renderer.
//
// At the end of each frame (after destruction and scene changes, so only
// what the player will see is drawn) it walks the shown widgets in draw
// order and appends their quads to the frame draw data's screen list:
// images as shapes or pictures, texts as glyphs out of the shared glyph
// atlas. Button states tint their images here, and sliders move their fill
// and handle to the value first. Without a FrameDrawData service it draws
// nothing.
//
// A label's glyphs are laid out again only when something they are laid
// out from changed since the last frame (text, font, size, colour,
// alignment, wrapping, spacing, tags, rectangle, canvas scale, or the atlas
// starting afresh): the next frame always shows the change.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/service.h"
#include "platform/render/frame_draw_data.h"
#include "platform/ui/glyph_atlas.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/widget_assets.h"
#include "platform/ui/widget_tree.h"

namespace hs {

class Engine;
class TextLabel;
class WidgetImage;

class WidgetPainter : public Service {
 public:
  explicit WidgetPainter(Engine& engine) : engine_(engine), assets_(engine) {}

  void on_frame_end() override;

  // Appends the quads of every shown widget, in draw order, to out.
  void paint(std::vector<ScreenQuad>& out, glm::vec2 screen_size);

  GlyphAtlas& atlas() { return atlas_; }
  WidgetAssets& assets() { return assets_; }

 private:
  void paint_image(const WidgetImage& image, const WidgetNode& node, std::vector<ScreenQuad>& out);
  void paint_text(const TextLabel& text, const WidgetNode& node, std::vector<ScreenQuad>& out,
                  std::vector<size_t>& glyph_quads);

  // A label's glyphs as last laid out, and what they were laid out from.
  struct LaidOutText {
    std::string text, font;
    float font_size = 0.0f;
    glm::vec4 color{0.0f};
    bool rich_text = false;
    TextLayoutOptions options;
    ScreenBox box;
    float scale = 0.0f;
    uint32_t atlas_generation = 0;
    std::vector<PlacedGlyph> glyphs;
    uint32_t painted = 0;  // the paint that last used it

    bool same_input(const TextLabel& t, const ScreenBox& b, float s, uint32_t generation) const;
    void take_input(const TextLabel& t, const ScreenBox& b, float s, uint32_t generation);
  };
  const std::vector<PlacedGlyph>& glyphs_of(const TextLabel& text, const WidgetNode& node, const FontFace& face,
                                            int font_id);

  Engine& engine_;
  WidgetAssets assets_;
  GlyphAtlas atlas_;
  // Keyed by label; an entry of a label gone (or a new label at its
  // address) is told apart by its inputs, and dropped once unused.
  std::unordered_map<const TextLabel*, LaidOutText> texts_;
  uint32_t paints_ = 0;
  glm::vec2 screen_{0.0f};              // of the paint under way
  glm::vec4* scene_window_ = nullptr;  // set by a frame's paint: where the 3D shows
};

}  // namespace hs
