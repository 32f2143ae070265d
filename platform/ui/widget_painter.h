// WidgetPainter: the service that hands the screen widgets to the renderer.
//
// At the end of each frame (after destruction and scene changes, so only
// what the player will see is drawn) it walks the shown widgets in draw
// order and appends their quads to the frame draw data's screen list:
// images as shapes or pictures, texts as glyphs out of the shared glyph
// atlas. Button states tint their images here, and sliders move their fill
// and handle to the value first. Without a FrameDrawData service it draws
// nothing.
#pragma once

#include <vector>

#include "platform/core/service.h"
#include "platform/render/frame_draw_data.h"
#include "platform/ui/glyph_atlas.h"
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

  Engine& engine_;
  WidgetAssets assets_;
  GlyphAtlas atlas_;
};

}  // namespace hs
