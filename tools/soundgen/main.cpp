// soundgen: writes every sound of the game into a folder.
//
//   soundgen [FOLDER]
//
// FOLDER defaults to the source tree's content/sounds. The same build
// writes the same bytes on every run.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/soundgen/recipes.h"
#include "tools/soundgen/wav_writer.h"

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))) {
    std::fprintf(argc > 2 ? stderr : stdout, "usage: soundgen [FOLDER]   (default %s/sounds)\n", HS_CONTENT_DIR);
    return argc > 2 ? 2 : 0;
  }
  const std::filesystem::path folder = argc == 2 ? std::filesystem::path(argv[1])
                                                 : std::filesystem::path(HS_CONTENT_DIR) / "sounds";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "soundgen: cannot make %s: %s\n", folder.string().c_str(), ec.message().c_str());
    return 1;
  }
  for (const auto& recipe : hs::soundgen::all_sounds()) {
    const std::string error =
        hs::soundgen::write_wav(folder / recipe.file, recipe.make(), hs::soundgen::kRate);
    if (!error.empty()) {
      std::fprintf(stderr, "soundgen: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
