// modelgen: writes the game's generated models, their templates, clips and
// materials under a content folder.
//
//   modelgen [FOLDER]
//
// FOLDER defaults to the source tree's content/. The same build writes the
// same bytes on every run.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/modelgen/content_files.h"

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))) {
    std::fprintf(argc > 2 ? stderr : stdout, "usage: modelgen [FOLDER]   (default %s)\n", HS_CONTENT_DIR);
    return argc > 2 ? 2 : 0;
  }
  const std::filesystem::path root = argc == 2 ? std::filesystem::path(argv[1]) : std::filesystem::path(HS_CONTENT_DIR);
  for (const auto& file : hs::modelgen::all_content()) {
    const std::filesystem::path path = root / file.path;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "modelgen: cannot write %s\n", path.string().c_str());
      return 1;
    }
  }
  return 0;
}
