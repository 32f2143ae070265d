// Shared by the fuzz targets: a scratch file for readers that take a path,
// and the content folder the targets read their references from.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace hs::fuzz {

// A folder of the process's own under the temp folder.
inline const std::filesystem::path& scratch_dir() {
  static const std::filesystem::path dir = [] {
    static std::filesystem::path d = std::filesystem::temp_directory_path() / ("hs-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(d, ec);
    });
    return d;
  }();
  return dir;
}

// A file in it, rewritten with each input.
inline std::filesystem::path scratch_file(const std::string& name, const uint8_t* data, size_t size) {
  const std::filesystem::path file = scratch_dir() / name;
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  return file;
}

inline std::filesystem::path content_root() { return HS_CONTENT_DIR; }

}  // namespace hs::fuzz
