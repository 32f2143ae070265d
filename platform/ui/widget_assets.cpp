#include "platform/ui/widget_assets.h"

#include "platform/core/engine.h"

// The picture reader is compiled here alone, with internal linkage, so that
// another module using the same single-file library cannot clash with it.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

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
  std::shared_ptr<ScreenImage> img;
  const std::string path = resolve(file).string();
  int w = 0, h = 0, n = 0;
  if (stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4)) {
    img = std::make_shared<ScreenImage>();
    img->width = w;
    img->height = h;
    img->channels = 4;
    img->pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    img->version = 1;
    stbi_image_free(data);
  } else {
    engine_.log("screen image: cannot read picture " + path + " (" + stbi_failure_reason() + ")");
  }
  pictures_.emplace(file, img);
  return img;
}

}  // namespace hs
