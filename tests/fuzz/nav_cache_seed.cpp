// Writes a navigation cache file for the fuzz corpus: a floor with a wall
// across it, built the way the game builds, without its closing checksum.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/navigation/nav_cache.h"
#include "platform/navigation/nav_mesh_builder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: nav_cache_seed OUTPUT\n");
    return 2;
  }
  hs::TriangleSoup soup;
  auto quad = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    const auto base = static_cast<uint32_t>(soup.vertices.size());
    soup.vertices.insert(soup.vertices.end(), {a, b, c, d});
    soup.indices.insert(soup.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  };
  quad({-8, 0, -8}, {-8, 0, 8}, {8, 0, 8}, {8, 0, -8});
  quad({-0.5f, 0, -4}, {-0.5f, 2, -4}, {-0.5f, 2, 4}, {-0.5f, 0, 4});
  quad({0.5f, 0, 4}, {0.5f, 2, 4}, {0.5f, 2, -4}, {0.5f, 0, -4});
  quad({-0.5f, 2, -4}, {0.5f, 2, -4}, {0.5f, 2, 4}, {-0.5f, 2, 4});
  hs::NavSettings settings;
  settings.tile_size = 24;  // a few tiles, so links between tiles are in the seed
  const hs::NavBuildOutput out = hs::build_nav_mesh(soup, settings);
  if (!out.ok) {
    std::fprintf(stderr, "nav_cache_seed: %s\n", out.error.c_str());
    return 1;
  }
  const std::string tmp = std::string(argv[1]) + ".whole";
  if (std::string e = hs::write_nav_cache(tmp, hs::nav_input_key(soup, settings), out.data); !e.empty()) {
    std::fprintf(stderr, "nav_cache_seed: %s\n", e.c_str());
    return 1;
  }
  std::vector<char> bytes;
  {
    std::ifstream in(tmp, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::remove(tmp.c_str());
  bytes.resize(bytes.size() - sizeof(uint64_t));
  std::ofstream(argv[1], std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return 0;
}
