/*
 * Turns a triangle soup into serialised Detour tiles. build_nav_mesh validates the input, drops
 * triangles it cannot use, chooses a tile grid that fits the polygon reference bits, and sorts the
 * triangles into one bin per tile. Worker threads then run build_tile on the bins, each taking a
 * tile from voxels through regions and contours to polygons and bytes. Workers share a read-only
 * TileJob and write only to the entries of the tile they claimed, so they need no locks. One
 * failed tile fails the whole build.
 */
#include "platform/navigation/nav_mesh_builder.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>

namespace hs {

namespace {

// A 32-bit polygon reference has 22 bits for tile and polygon; the rest is
// the salt that tells a stale reference from a live one.
constexpr int kRefBits = 22;
// At most 4096 tiles, which leaves at least 10 of the 22 bits, or 1024 polygons per tile.
constexpr int kMaxTileBits = 12;
constexpr int kMaxTileCells = 4096;
// Detour stores at most six vertices per polygon and refuses tile data made with more.
constexpr int kVertsPerPoly = 6;
// Detour's default query filter skips polygons that have no flag set, so walkable ones need at
// least this bit.
constexpr unsigned short kWalkableFlag = 1;

// Recast objects must go back through their matching free function. Holding them in RcPtr lets
// build_tile return early at any stage without leaking.
struct RcDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RcDeleter>;

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The smallest number of bits that can number count items: 1 needs 0, 5 needs 3, 4096 needs 12.
int bits_for(int count) {
  int bits = 0;
  while ((1 << bits) < count) ++bits;
  return bits;
}

// What the workers have in common. The pointers are borrowed from build_nav_mesh, which joins its
// threads before those objects go away.
struct TileJob {
  const float* verts = nullptr;
  int vert_count = 0;
  rcConfig base{};  // shared configuration; bounds are set per tile
  const NavSettings* settings = nullptr;
  NavTiling tiling;
  float min_y = 0.0f;
  float max_y = 0.0f;
  int max_polys = 0;
};

// Builds one tile; returns "" and fills out (empty when the tile has no
// walkable surface), or the reason it failed.
std::string build_tile(const TileJob& job, int tx, int tz, const std::vector<int>& tris, rcContext& ctx,
                       std::vector<unsigned char>& out) {
  out.clear();
  if (tris.empty()) return {};
  const std::string where = "tile (" + std::to_string(tx) + ", " + std::to_string(tz) + ")";
  rcConfig cfg = job.base;
  const float tw = job.tiling.tile_width;
  const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
  // The bounds reach past the tile by the border. With 0.25 cells, 64-cell tiles, a border of 5
  // and origin 0, tile 1 runs from 14.75 to 33.25, which is 74 cells and matches cfg.width.
  cfg.bmin[0] = job.tiling.origin.x + static_cast<float>(tx) * tw - pad;
  cfg.bmin[1] = job.min_y;
  cfg.bmin[2] = job.tiling.origin.z + static_cast<float>(tz) * tw - pad;
  cfg.bmax[0] = job.tiling.origin.x + static_cast<float>(tx + 1) * tw + pad;
  cfg.bmax[1] = job.max_y;
  cfg.bmax[2] = job.tiling.origin.z + static_cast<float>(tz + 1) * tw + pad;

  RcPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return where + ": out of memory for the heightfield";
  const int nt = static_cast<int>(tris.size() / 3);
  std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
  // Areas start at 0, meaning not walkable, and only triangles within the slope limit are marked.
  // Steep ones are still rasterised, so they block the way as walls.
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, job.verts, job.vert_count, tris.data(), nt, areas.data());
  if (!rcRasterizeTriangles(&ctx, job.verts, job.vert_count, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb))
    return where + ": rasterising failed";
  // The order matters: this filter makes low obstacles such as kerbs walkable again and would undo
  // the ledge filter if it ran later. The other two then remove spans beside steep drops and spans
  // without enough headroom.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return where + ": compacting the heightfield failed";
  // The compact copy holds all that later stages need, so the larger voxel field is released early
  // to keep memory down while several tiles are in work.
  solid.reset();
  // Pulls walkable ground back from walls and edges by the agent radius, so the finished mesh
  // describes where an agent's centre may be.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return where + ": eroding failed";
  // Watershed regions: the slowest partition, but the cleanest polygons on
  // open terrain, which is most of a hunting map.
  if (!rcBuildDistanceField(&ctx, *chf)) return where + ": distance field failed";
  // Passing the border size keeps the padding out of the result: those cells help shape the
  // regions but produce no polygons.
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
    return where + ": regions failed";

  RcPtr<rcContourSet> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return where + ": contours failed";
  // Nothing walkable survived the filters and erosion. That is an empty tile, not an error.
  if (cset->nconts == 0) return {};
  RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return where + ": polygons failed";
  RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return where + ": surface detail failed";
  if (pmesh->npolys == 0) return {};
  // Vertex indices are 16-bit in Detour. Checking here gives a reason that names the setting to
  // change.
  if (pmesh->nverts >= 0xffff) return where + ": too many vertices; use a smaller tile_size";
  // More polygons than this could not be numbered in the bits the tiling left for them.
  if (pmesh->npolys > job.max_polys) return where + ": too many polygons for the tiling; use a smaller tile_size";

  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

  dtNavMeshCreateParams params;
  // Zeroing also switches off what is not set below, such as off-mesh connections.
  std::memset(&params, 0, sizeof(params));
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // These are in world units, unlike the cell counts of the same names in cfg.
  params.walkableHeight = job.settings->agent_height;
  params.walkableRadius = job.settings->agent_radius;
  params.walkableClimb = job.settings->max_climb;
  params.tileX = tx;
  // Detour calls the second grid axis y; here it runs along z.
  params.tileY = tz;
  params.tileLayer = 0;
  // The contour stage has taken the border off these bounds, while those in cfg are still padded.
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return where + ": tile data failed";
  // The block belongs to Detour's allocator, so it is copied out and released with dtFree.
  out.assign(data, data + size);
  dtFree(data);
  return {};
}

}  // namespace

// Reports the first problem found, or "". build_nav_mesh relies on the index check, since it reads
// vertices without testing again. Vertex coordinates are not judged here; triangles with
// non-finite ones are skipped during the build.
std::string validate_nav_input(const TriangleSoup& soup, const NavSettings& s) {
  // Comparisons with NaN are false, so range tests alone would let one through.
  auto bad = [](float v) { return !std::isfinite(v); };
  if (bad(s.agent_radius) || s.agent_radius < 0.0f) return "agent_radius must be 0 or more";
  if (bad(s.agent_height) || s.agent_height <= 0.0f) return "agent_height must be above 0";
  if (bad(s.max_climb) || s.max_climb < 0.0f) return "max_climb must be 0 or more";
  if (bad(s.max_slope_degrees) || s.max_slope_degrees < 0.0f || s.max_slope_degrees >= 90.0f)
    return "max_slope_degrees must lie in [0, 90)";
  if (bad(s.cell_size) || s.cell_size < 0.01f) return "cell_size must be at least 0.01";
  if (bad(s.cell_height) || s.cell_height < 0.01f) return "cell_height must be at least 0.01";
  if (s.tile_size < 16 || s.tile_size > 1024) return "tile_size must lie in [16, 1024]";
  if (s.min_region_cells < 0 || s.merge_region_cells < 0) return "region sizes must be 0 or more";
  if (bad(s.max_edge_length) || s.max_edge_length < 0.0f) return "max_edge_length must be 0 or more";
  if (bad(s.max_edge_error) || s.max_edge_error <= 0.0f) return "max_edge_error must be above 0";
  if (bad(s.detail_sample_distance) || s.detail_sample_distance < 0.0f || bad(s.detail_max_error) ||
      s.detail_max_error < 0.0f)
    return "detail settings must be 0 or more";
  if (soup.indices.size() % 3 != 0) return "the index count is not a multiple of 3";
  if (soup.vertices.size() > static_cast<size_t>(INT_MAX / 3)) return "too many vertices";
  for (uint32_t i : soup.indices)
    if (i >= soup.vertices.size())
      return "triangle index " + std::to_string(i) + " is past the " + std::to_string(soup.vertices.size()) +
             " vertices";
  return {};
}

// With ok set and no tiles, the build worked but found nothing to walk on. When ok is false, error
// holds the reason.
NavBuildOutput build_nav_mesh(const TriangleSoup& soup, const NavSettings& s) {
  NavBuildOutput result;
  result.error = validate_nav_input(soup, s);
  if (!result.error.empty()) return result;

  // Keep the triangles that can be rasterised; a NaN would poison a tile.
  std::vector<int> tris;
  tris.reserve(soup.indices.size());
  // The box starts inside out so that the first triangle sets both corners. Only kept triangles
  // widen it, so stray vertices cannot enlarge the grid.
  glm::vec3 bmin(std::numeric_limits<float>::max()), bmax(-std::numeric_limits<float>::max());
  for (size_t t = 0; t + 2 < soup.indices.size(); t += 3) {
    const glm::vec3& a = soup.vertices[soup.indices[t]];
    const glm::vec3& b = soup.vertices[soup.indices[t + 1]];
    const glm::vec3& c = soup.vertices[soup.indices[t + 2]];
    // The length of the cross product is twice the area, so this also drops triangles collapsed to
    // a line or a point.
    if (!finite(a) || !finite(b) || !finite(c) || glm::length(glm::cross(b - a, c - a)) <= 1e-12f) {
      ++result.triangles_skipped;
      continue;
    }
    for (int k = 0; k < 3; ++k) tris.push_back(static_cast<int>(soup.indices[t + static_cast<size_t>(k)]));
    bmin = glm::min(bmin, glm::min(a, glm::min(b, c)));
    bmax = glm::max(bmax, glm::max(a, glm::max(b, c)));
  }
  result.triangles_used = tris.size() / 3;
  result.ok = true;
  if (tris.empty()) return result;  // nothing to walk on: an empty mesh

  // Span heights are 13-bit cell counts; taller ground would be cut off.
  if ((bmax.y - bmin.y) / s.cell_height > static_cast<float>(RC_SPAN_MAX_HEIGHT - 16)) {
    // The limit is 8191 - 16 = 8175 cells, or 1635 at a cell height of 0.2. The slack leaves room
    // for the cell added below and above the geometry.
    result.ok = false;
    result.error = "the geometry is " + std::to_string(static_cast<int>(bmax.y - bmin.y)) +
                   " m tall, too tall for cell_height " + std::to_string(s.cell_height);
    return result;
  }
  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = s.cell_size;
  cfg.ch = s.cell_height;
  cfg.walkableSlopeAngle = s.max_slope_degrees;
  // Rounding goes against the agent, so it never fits where it should not: height 1.7 at 0.2
  // becomes 9 cells, climb 0.5 becomes 2, and radius 0.4 at 0.3 becomes 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.max_climb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.max_edge_length / cfg.cs);
  cfg.maxSimplificationError = s.max_edge_error;
  // The settings give the side of a square and Recast wants its area: 8 becomes 64 cells.
  cfg.minRegionArea = s.min_region_cells * s.min_region_cells;
  cfg.mergeRegionArea = s.merge_region_cells * s.merge_region_cells;
  cfg.maxVertsPerPoly = kVertsPerPoly;
  cfg.borderSize = cfg.walkableRadius + 3;  // voxels past the tile edge so tiles meet cleanly
  // A distance of 0 turns off height sampling for the detail mesh; settings under 0.9 count as
  // that.
  cfg.detailSampleDist = s.detail_sample_distance < 0.9f ? 0.0f : cfg.cs * s.detail_sample_distance;
  cfg.detailSampleMaxError = cfg.ch * s.detail_max_error;

  // A large map gets larger tiles so that the tile count fits the reference bits.
  NavTiling& tiling = result.data.tiling;
  int tile_cells = s.tile_size;
  // For 10000 x 10000 at 48 cells of 0.25, tiles are 12 wide and 834 x 834 are far too many. Four
  // doublings reach 768 cells and 53 x 53 = 2809 tiles, which fit in 12 bits.
  for (;;) {
    tiling.tile_width = static_cast<float>(tile_cells) * cfg.cs;
    tiling.tiles_x = std::max(1, static_cast<int>(std::ceil((bmax.x - bmin.x) / tiling.tile_width)));
    tiling.tiles_z = std::max(1, static_cast<int>(std::ceil((bmax.z - bmin.z) / tiling.tile_width)));
    if (bits_for(tiling.tiles_x * tiling.tiles_z) <= kMaxTileBits) break;
    tile_cells *= 2;
    if (tile_cells > kMaxTileCells) {
      result.ok = false;
      result.error = "the geometry spans " + std::to_string(static_cast<int>(bmax.x - bmin.x)) + " m x " +
                     std::to_string(static_cast<int>(bmax.z - bmin.z)) + " m, too large for cell_size " +
                     std::to_string(cfg.cs);
      return result;
    }
  }
  tiling.origin = bmin;
  // A single tile would need 0 bits; it is given 1, leaving 21 for polygons.
  tiling.tile_bits = std::max(1, bits_for(tiling.tiles_x * tiling.tiles_z));
  tiling.poly_bits = kRefBits - tiling.tile_bits;
  cfg.tileSize = tile_cells;
  cfg.width = cfg.height = tile_cells + cfg.borderSize * 2;

  // Bin each triangle into every tile whose padded bounds it touches.
  const size_t tile_count = static_cast<size_t>(tiling.tiles_x) * static_cast<size_t>(tiling.tiles_z);
  std::vector<std::vector<int>> bins(tile_count);
  const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
  // The clamp catches padding that reaches outside the grid and points on the far edge: 32 with
  // tiles of 16 gives index 2, which becomes 1 in a grid of two.
  auto tile_of = [&](float v, float o, int n) {
    return std::clamp(static_cast<int>(std::floor((v - o) / tiling.tile_width)), 0, n - 1);
  };
  for (size_t t = 0; t < tris.size(); t += 3) {
    const glm::vec3& a = soup.vertices[static_cast<size_t>(tris[t])];
    const glm::vec3& b = soup.vertices[static_cast<size_t>(tris[t + 1])];
    const glm::vec3& c = soup.vertices[static_cast<size_t>(tris[t + 2])];
    const glm::vec3 lo = glm::min(a, glm::min(b, c)), hi = glm::max(a, glm::max(b, c));
    // Widening the triangle by the border is the same test as widening the tile. Without it,
    // neighbours would see different ground near their shared edge and might not join up.
    const int x0 = tile_of(lo.x - pad, bmin.x, tiling.tiles_x), x1 = tile_of(hi.x + pad, bmin.x, tiling.tiles_x);
    const int z0 = tile_of(lo.z - pad, bmin.z, tiling.tiles_z), z1 = tile_of(hi.z + pad, bmin.z, tiling.tiles_z);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        auto& bin = bins[static_cast<size_t>(z) * static_cast<size_t>(tiling.tiles_x) + static_cast<size_t>(x)];
        bin.insert(bin.end(), tris.begin() + static_cast<long>(t), tris.begin() + static_cast<long>(t) + 3);
      }
  }

  // Flatten the vertices once; every worker reads them.
  std::vector<float> verts(soup.vertices.size() * 3);
  // Relies on glm::vec3 being three packed floats.
  if (!verts.empty()) std::memcpy(verts.data(), soup.vertices.data(), verts.size() * sizeof(float));
  TileJob job;
  job.verts = verts.data();
  job.vert_count = static_cast<int>(soup.vertices.size());
  job.base = cfg;
  job.settings = &s;
  job.tiling = tiling;
  // One spare cell below and above gives even perfectly flat ground a box with some height.
  job.min_y = bmin.y - cfg.ch;
  job.max_y = bmax.y + cfg.ch;
  job.max_polys = 1 << tiling.poly_bits;

  std::vector<std::vector<unsigned char>> built(tile_count);
  std::vector<std::string> errors(tile_count);
  std::atomic<size_t> next{0};
  auto work = [&] {
    rcContext ctx(false);
    // fetch_add hands out each index once, so just one thread touches bins[i], built[i] and
    // errors[i].
    for (size_t i; (i = next.fetch_add(1)) < tile_count;) {
      const int tx = static_cast<int>(i % static_cast<size_t>(tiling.tiles_x));
      const int tz = static_cast<int>(i / static_cast<size_t>(tiling.tiles_x));
      errors[i] = build_tile(job, tx, tz, bins[i], ctx, built[i]);
      // Swapping with an empty vector frees the bin's memory at once, which clear() would not.
      std::vector<int>().swap(bins[i]);
    }
  };
  // Without a set count, up to 8 threads are used. hardware_concurrency may return 0, which counts
  // as 1, and there are never more threads than tiles.
  int threads = s.build_threads > 0 ? s.build_threads
                                    : std::min(8, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  threads = static_cast<int>(std::min<size_t>(static_cast<size_t>(threads), tile_count));
  if (threads <= 1) {
    work();
  } else {
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i) pool.emplace_back(work);
    // The workers refer to locals of this function, and their results may be read only after all
    // have finished.
    for (auto& t : pool) t.join();
  }

  // Going through tiles in index order makes the tile order and the reported error independent of
  // thread timing. Empty tiles are left out, and a failure discards the tiles already collected.
  for (size_t i = 0; i < tile_count; ++i) {
    if (!errors[i].empty()) {
      result.ok = false;
      result.error = errors[i];
      result.data.tiles.clear();
      return result;
    }
    if (!built[i].empty()) result.data.tiles.push_back(std::move(built[i]));
  }
  return result;
}

}  // namespace hs
