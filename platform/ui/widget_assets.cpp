/*
 * Turns the file names that widgets carry into loaded fonts and pictures. Each result, a failed
 * load included, stays in a map under the name as written, so a repeated request reaches neither
 * the disk nor the log.
 */
#include "platform/ui/widget_assets.h"

#include "platform/core/engine.h"
#include "platform/render/image_file.h"

namespace hs {

std::filesystem::path WidgetAssets::resolve(const std::string& file) const {
  std::filesystem::path p(file);
  return p.is_absolute() ? p : engine_.content_root() / p;
}

const FontFace* WidgetAssets::font(const std::string& file, int* id) {
  auto it = fonts_.find(file);
  if (it == fonts_.end()) {
    std::string error;
    LoadedFont f;
    f.face = FontFace::load(resolve(file), error);
    // The id is the map's size before insertion: 0, 1, 2 in order of first request. A font that
    // fails to load uses one up too.
    f.id = static_cast<int>(fonts_.size());
    if (!f.face) engine_.log("screen text: " + error);
    it = fonts_.emplace(file, std::move(f)).first;
  }
  if (id) *id = it->second.id;
  return it->second.face.get();
}

std::shared_ptr<const ScreenImage> WidgetAssets::picture(const std::string& file) {
  auto it = pictures_.find(file);
  if (it != pictures_.end()) return it->second;
  auto img = std::make_shared<ScreenImage>();
  if (std::string error = read_image(resolve(file), *img); !error.empty()) {
    engine_.log("screen image: " + error);
    img.reset();
  }
  pictures_.emplace(file, img);
  return img;
}

}  // namespace hs
