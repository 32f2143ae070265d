// Navigation mesh cache: built tile data kept in a file named by a hash of
// everything the build read (geometry and settings).
//
// Private to the navigation module. A file is only used when its format,
// key and checksum match and every tile's layout checks out; anything else
// is reported as a reason and the caller rebuilds. Writes go to a temporary
// file renamed into place, so an interrupted write never leaves a file that
// looks whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/navigation/nav_mesh_builder.h"
#include "platform/navigation/nav_settings.h"
#include "platform/physics/static_geometry.h"

namespace hs {

// The key of a build: geometry, settings and the cache format.
uint64_t nav_input_key(const TriangleSoup& soup, const NavSettings& settings);

std::filesystem::path nav_cache_file(const std::filesystem::path& dir, uint64_t key);

struct NavCacheRead {
  bool found = false;  // a file was there
  std::string error;   // why it was refused; "" when data is good
  NavMeshData data;
};

NavCacheRead read_nav_cache(const std::filesystem::path& file, uint64_t key);
// The same for the bytes of a file.
NavCacheRead parse_nav_cache(std::span<const unsigned char> bytes, uint64_t key);
// The checksum that ends a file, over the bytes before it.
uint64_t nav_cache_checksum(std::span<const unsigned char> bytes);

// Returns "" or why the file could not be written.
std::string write_nav_cache(const std::filesystem::path& file, uint64_t key, const NavMeshData& data);

// Checks one Detour tile's layout against its size and the tiling; "" when sound.
std::string check_nav_tile(const std::vector<unsigned char>& tile, const NavTiling& tiling);

}  // namespace hs
