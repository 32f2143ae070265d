// Navigation cache files. The input is a file without its closing checksum,
// which is added here so the fuzzer reaches the tiles rather than stopping
// at the checksum. A file the reader accepts is handed to Detour the way
// the game hands it, and queried the way the game queries it.
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/navigation/nav_cache.h"

namespace {

struct MeshFree {
  void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryFree {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

void query_everywhere(hs::NavMeshData& data) {
  const hs::NavTiling& t = data.tiling;
  dtNavMeshParams p{};
  p.orig[0] = t.origin.x;
  p.orig[1] = t.origin.y;
  p.orig[2] = t.origin.z;
  p.tileWidth = p.tileHeight = t.tile_width;
  p.maxTiles = 1 << t.tile_bits;
  p.maxPolys = 1 << t.poly_bits;
  std::unique_ptr<dtNavMesh, MeshFree> mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(&p))) return;
  for (auto& tile : data.tiles)
    if (dtStatusFailed(mesh->addTile(tile.data(), static_cast<int>(tile.size()), 0, 0, nullptr))) return;
  std::unique_ptr<dtNavMeshQuery, QueryFree> query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh.get(), 512))) return;
  dtQueryFilter filter;
  const float ext[3] = {2.0f, 4.0f, 2.0f};
  // Points over the whole tiling and beyond its edges.
  std::vector<std::pair<dtPolyRef, std::array<float, 3>>> found;
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) {
      const float at[3] = {t.origin.x + t.tile_width * float(t.tiles_x) * (float(i) - 0.5f) / 3.0f, t.origin.y,
                           t.origin.z + t.tile_width * float(t.tiles_z) * (float(j) - 0.5f) / 3.0f};
      dtPolyRef ref = 0;
      std::array<float, 3> near{};
      if (dtStatusFailed(query->findNearestPoly(at, ext, &filter, &ref, near.data())) || !ref) continue;
      float on[3], h = 0;
      bool over = false;
      query->closestPointOnPoly(ref, at, on, &over);
      query->closestPointOnPolyBoundary(ref, at, on);
      query->getPolyHeight(ref, near.data(), &h);
      found.push_back({ref, near});
    }
  dtPolyRef path[64];
  float corners[64 * 3];
  unsigned char flags[64];
  dtPolyRef corner_refs[64];
  for (size_t a = 0; a + 1 < found.size(); a += 3) {
    const auto& [ra, pa] = found[a];
    const auto& [rb, pb] = found[found.size() - 1 - a];
    int n = 0;
    if (dtStatusFailed(query->findPath(ra, rb, pa.data(), pb.data(), &filter, path, &n, 64)) || n == 0) continue;
    int nc = 0;
    query->findStraightPath(pa.data(), pb.data(), path, n, corners, flags, corner_refs, &nc, 64);
    float hit = 0, normal[3];
    query->raycast(ra, pa.data(), pb.data(), &filter, &hit, normal, path, &n, 64);
    float moved[3];
    int visited = 0;
    query->moveAlongSurface(ra, pa.data(), pb.data(), &filter, moved, path, &visited, 64);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<unsigned char> file(data, data + size);
  const uint64_t sum = hs::nav_cache_checksum(file);
  file.resize(size + sizeof sum);
  std::memcpy(file.data() + size, &sum, sizeof sum);
  // The key sits after the magic, version and byte-order mark.
  uint64_t key = 0;
  if (size >= 24) std::memcpy(&key, data + 16, sizeof key);
  hs::NavCacheRead r = hs::parse_nav_cache(file, key);
  if (r.error.empty()) query_everywhere(r.data);
  return 0;
}
