// WidgetAssets: the fonts and pictures that screen widgets draw with,
// loaded once each from the content folder.
//
// A file that cannot be read is reported once in the log; the widgets that
// name it then draw nothing (texts) or a plain shape (images), and the game
// goes on.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/render/frame_draw_data.h"
#include "platform/ui/font_face.h"

namespace hs {

class Engine;

class WidgetAssets {
 public:
  explicit WidgetAssets(Engine& engine) : engine_(engine) {}

  // The font at a content path and its id; nullptr when it cannot be read.
  const FontFace* font(const std::string& file, int* id = nullptr);
  // A PNG picture as RGBA; nullptr when it cannot be read.
  std::shared_ptr<const ScreenImage> picture(const std::string& file);

 private:
  std::filesystem::path resolve(const std::string& file) const;

  struct LoadedFont {
    std::unique_ptr<FontFace> face;
    int id = 0;
  };
  Engine& engine_;
  std::map<std::string, LoadedFont> fonts_;
  std::map<std::string, std::shared_ptr<const ScreenImage>> pictures_;
};

}  // namespace hs
