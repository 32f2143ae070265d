// Writes the game's icon as PNG files for the browser build's page and web
// app manifest: web_icons FOLDER SIZE... writes FOLDER/icon-SIZE.png each.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/window_icon.h"
#include "platform/render/image_file.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: web_icons FOLDER SIZE...\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  for (int i = 2; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (!end || *end || size < 16 || size > 1024) {
      std::fprintf(stderr, "web_icons: a size is 16 to 1024 pixels, not '%s'\n", argv[i]);
      return 2;
    }
    const std::filesystem::path file = folder / ("icon-" + std::to_string(size) + ".png");
    const int n = static_cast<int>(size);
    if (std::string err = hs::write_png(file, n, n, hs::make_window_icon(n)); !err.empty()) {
      std::fprintf(stderr, "web_icons: cannot write %s: %s\n", file.string().c_str(), err.c_str());
      return 1;
    }
  }
  return 0;
}
