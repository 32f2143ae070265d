/*
 * Owns the Detour mesh, its query object and the crowd, and decides whether a mesh comes from an
 * early build, a cache file or a fresh build. Staging a scene hands its triangles to
 * `start_early`; activation collects them again and `build` accepts the early result only if the
 * input hash matches. Whichever way the data comes, `install` is the one place that makes it live,
 * after `drop_mesh` has cleared the previous mesh. Queries first snap their points to the mesh
 * through `nearest`, so without a mesh they come back empty, or blocked in the case of a ray. The
 * worker thread gets copies of all it needs, so the rest of the state is used without locks.
 */
#include "platform/navigation/navigation.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <thread>
#include <glm/gtc/constants.hpp>

#include "platform/core/engine.h"
#include "platform/navigation/detour_vec.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_cache.h"
#include "platform/navigation/nav_crowd.h"
#include "platform/navigation/nav_mesh_builder.h"
#include "platform/physics/collision_shape.h"
#include "platform/physics/static_geometry.h"

namespace hs {

namespace {

// Size of the node pool a path search may use. When it runs out, Detour returns a partial route
// towards the polygon it got nearest to the goal, which `find_path` reports as not complete.
constexpr int kQueryNodes = 4096;
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 512;

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// An agent's own colliders (an animal's hit zones) are not ground: they
// would cut a hole where it stood when the mesh was built.
bool not_an_agent(const CollisionShape& c) { return !c.object().get_in_parents<NavAgent>(); }

// Threads for a build that runs beside the game's frames: a few, so that
// the frames drawn meanwhile keep their pace.
int background_threads(const NavSettings& s) {
  if (s.build_threads > 0) return s.build_threads;
  // A quarter of the machine's threads, kept within 1 to 4: 8 gives 2, 32 gives 4.
  // hardware_concurrency may return 0 when the count is unknown, and the lower bound turns that
  // into 1.
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 4, 1u, 4u));
}

}  // namespace

// `mesh` and `query` are both set or both null outside `install`. The mesh points into `tiles`,
// and `areas` holds references into the mesh, so these are replaced together and never one by one.
struct Navigation::Impl {
  explicit Impl(Engine& e) : engine(e), crowd(e) {}
  ~Impl() { drop_mesh(); }

  // What a build started early got: the cache file's answer when there is
  // a cache, and a build of its own unless the file was good.
  struct EarlyBuild {
    NavCacheRead cached;
    bool built = false;
    NavBuildOutput out;
    double build_seconds = 0.0;
  };

  struct Found {
    dtPolyRef ref;
    glm::vec3 point;
  };

  std::optional<Found> nearest(const glm::vec3& p, const glm::vec3& ext) const {
    if (!query) return std::nullopt;
    Found f{};
    // Detour takes float[3], so the address of x stands for the whole vector. A search box that
    // meets no polygon still counts as success and leaves the reference 0, hence the second test.
    if (dtStatusFailed(query->findNearestPoly(&p.x, &ext.x, &filter, &f.ref, &f.point.x)) || !f.ref)
      return std::nullopt;
    return f;
  }

  // A failed build leaves no mesh at all: the one from the build before is dropped too, so queries
  // can't answer for outdated ground.
  void fail(const std::string& why) {
    drop_mesh();
    stats.has_mesh = false;
    stats.error = why;
    engine.log("navigation: " + why);
  }

  void drop_mesh() {
    // Users go before what they use: the crowd lets go of the mesh first, then the query, then the
    // mesh, and last the bytes the mesh points into. The Detour free functions accept null, so
    // this also works on a half-finished `install` or when there is no mesh.
    crowd.attach_mesh(nullptr);
    dtFreeNavMeshQuery(query);
    query = nullptr;
    dtFreeNavMesh(mesh);
    mesh = nullptr;
    tiles.clear();
    areas.clear();
    total_area = 0.0f;
  }

  // Hands tile data to a fresh Detour mesh; false (with why) when Detour
  // refuses it.
  bool install(NavMeshData&& data, std::string& why) {
    drop_mesh();
    // No tiles means no walkable ground. That is a success with `mesh` left null, which `finish`
    // then reports as has_mesh false.
    if (data.tiles.empty()) return true;
    dtNavMeshParams p;
    std::memset(&p, 0, sizeof(p));
    p.orig[0] = data.tiling.origin.x;
    p.orig[1] = data.tiling.origin.y;
    p.orig[2] = data.tiling.origin.z;
    p.tileWidth = p.tileHeight = data.tiling.tile_width;
    // Detour wants counts where the tiling stores bit widths: 6 tile bits allow 64 tiles, 10
    // polygon bits allow 1024 polygons in each.
    p.maxTiles = 1 << data.tiling.tile_bits;
    p.maxPolys = 1 << data.tiling.poly_bits;
    mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&p))) {
      why = "the tiling was refused";
      drop_mesh();
      return false;
    }
    // The mesh writes its links into the tile data, so the data lives here
    // for as long as the mesh does.
    tiles = std::move(data.tiles);
    // Flags of 0 leave ownership of the bytes with `tiles`; Detour would free them itself if told
    // to. The blobs must not be resized while the mesh lives.
    for (auto& t : tiles)
      if (dtStatusFailed(mesh->addTile(t.data(), static_cast<int>(t.size()), 0, 0, nullptr))) {
        why = "a tile was refused";
        drop_mesh();
        return false;
      }
    query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(mesh, kQueryNodes))) {
      why = "out of memory for queries";
      drop_mesh();
      return false;
    }
    index_areas();
    crowd.attach_mesh(mesh);
    return true;
  }

  // Cumulative polygon areas, for picking random points uniformly.
  void index_areas() {
    // The const reference matters: the getTile that dtNavMesh makes public is the const one.
    const dtNavMesh& m = *mesh;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
      const dtMeshTile* tile = m.getTile(i);
      // Slots of the tile array that hold no tile have a null header.
      if (!tile || !tile->header) continue;
      const dtPolyRef base = m.getPolyRefBase(tile);
      for (int j = 0; j < tile->header->polyCount; ++j) {
        const dtPoly& poly = tile->polys[j];
        // Off-mesh connections are links between two points and have no surface to pick from.
        if (poly.getType() != DT_POLYTYPE_GROUND) continue;
        float area = 0.0f;
        const float* a = &tile->verts[poly.verts[0] * 3];
        for (int k = 2; k < poly.vertCount; ++k)
          area += dtTriArea2D(a, &tile->verts[poly.verts[k - 1] * 3], &tile->verts[poly.verts[k] * 3]);
        // dtTriArea2D gives twice the signed area seen from above, with a sign that depends on the
        // winding. The factor of two is in every entry and in the total alike, so it does not
        // change the odds.
        area = std::abs(area);
        if (area <= 0.0f) continue;
        total_area += area;
        // The tile's base reference has zeros in its polygon bits, so or-ing in the index gives
        // the polygon's full reference. The second value is the running total: areas 2, 4 and 4
        // are stored as 2, 6 and 10.
        areas.push_back({base | static_cast<dtPolyRef>(j), total_area});
      }
    }
  }

  // Starts the build of a staged scene's triangles on a thread of its own;
  // the activation takes its result when its own triangles hash the same.
  // A browser page has one thread: there the build waits for the
  // activation, behind the loading bar.
#ifdef __EMSCRIPTEN__
  static constexpr std::launch kEarlyLaunch = std::launch::deferred;
#else
  static constexpr std::launch kEarlyLaunch = std::launch::async;
#endif
  void start_early(TriangleSoup soup) {
    if (!validate_nav_input(soup, settings).empty()) return;
    early.reset();  // an older one, never taken, is waited for here
    early_key = nav_input_key(soup, settings);
    NavSettings s = settings;
    // Changed only in the copy and after hashing. The thread count is not part of the key, so the
    // activation's key can still match.
    s.build_threads = background_threads(settings);
    const std::filesystem::path file = cache_dir.empty() ? std::filesystem::path() : nav_cache_file(cache_dir, early_key);
    // The lambda captures by value and never touches Impl, so settings or the cache folder may
    // change while it runs. Such a change to the settings shows up as a different key in
    // `take_early`.
    early = std::make_unique<std::future<EarlyBuild>>(
        std::async(kEarlyLaunch, [soup = std::move(soup), s, file, key = early_key] {
          EarlyBuild b;
          if (!file.empty()) {
            b.cached = read_nav_cache(file, key);
            // With a good file `built` stays false, and `build` installs the cached data. With a
            // bad one the read's error travels along in `cached`, so that `build` can log it and
            // remove the file.
            if (b.cached.found && b.cached.error.empty()) return b;
          }
          const auto t0 = std::chrono::steady_clock::now();
          b.out = build_nav_mesh(soup, s);
          b.build_seconds = seconds_since(t0);
          b.built = true;
          return b;
        }));
  }

  // The early build for this input, waited for; none when there is none or
  // it was for other triangles.
  std::optional<EarlyBuild> take_early(uint64_t key) {
    if (!early) return std::nullopt;
    std::unique_ptr<std::future<EarlyBuild>> f = std::move(early);
    // Taking the future out of `early` uses it up either way. On a mismatch its destructor still
    // waits for a running worker, as futures from std::async do; a deferred one is dropped without
    // running.
    if (early_key != key) return std::nullopt;
    return f->get();
  }

  bool build(const TriangleSoup& soup) {
    const auto t0 = std::chrono::steady_clock::now();
    stats = {};
    stats.triangles = soup.indices.size() / 3;
    if (std::string err = validate_nav_input(soup, settings); !err.empty()) {
      fail(err);
      early.reset();
      return false;
    }
    uint64_t key = 0;
    // Hashing goes through the input, so it is skipped when neither a cache nor an early build
    // needs the key.
    if (!cache_dir.empty() || early) key = nav_input_key(soup, settings);
    std::optional<EarlyBuild> ready = take_early(key);
    stats.built_early = ready.has_value();
    if (!cache_dir.empty()) {
      stats.cache_file = nav_cache_file(cache_dir, key);
      NavCacheRead r = ready ? std::move(ready->cached) : read_nav_cache(stats.cache_file, key);
      std::string why = r.error;
      // Reading without an error is not enough: Detour may still refuse the data. `install` then
      // puts its reason in `why`, and the file is treated below like a damaged one.
      if (r.found && why.empty() && install(std::move(r.data), why)) {
        stats.from_cache = true;
        return finish(t0);
      }
      if (r.found) {
        // Gone even if this build turns out too quick to be cached again.
        stats.cache_refused = why;
        engine.log("navigation: cache file " + stats.cache_file.string() + " not used (" + why + "); rebuilding");
        // The error_code overload keeps a failed removal from throwing; the rebuild goes on
        // regardless.
        std::error_code ec;
        std::filesystem::remove(stats.cache_file, ec);
      }
    }
    // False also when the early run only read a cache file that `install` then refused. There is
    // no early build to fall back on in that case, so one is made here.
    const bool built_early = ready && ready->built;
    NavBuildOutput out = built_early ? std::move(ready->out) : build_nav_mesh(soup, settings);
    // An early build is judged by the time its worker took, not by the short wait here. Otherwise
    // a slow build finished in the background would look quick and never be cached.
    const double build_seconds = built_early ? ready->build_seconds : seconds_since(t0);
    if (out.triangles_skipped)
      engine.log("navigation: skipped " + std::to_string(out.triangles_skipped) +
                 " degenerate or non-finite triangles");
    if (!out.ok) {
      fail(out.error);
      return false;
    }
    // With the default threshold of 0.2 a build of 0.15 s is not stored. A result without tiles is
    // not stored either, so such an input is built anew each time.
    if (!cache_dir.empty() && !out.data.tiles.empty() && build_seconds > cache_threshold) {
      // Written before installing: Detour fills in the links in place.
      if (std::string err = write_nav_cache(stats.cache_file, key, out.data); err.empty())
        stats.cache_written = true;
      else
        engine.log("navigation: " + err);
    }
    std::string why;
    if (!install(std::move(out.data), why)) {
      fail(why);
      return false;
    }
    return finish(t0);
  }

  bool finish(std::chrono::steady_clock::time_point t0) {
    stats.has_mesh = mesh != nullptr;
    stats.tiles = static_cast<int>(tiles.size());
    // Counts the entries of `areas`, so polygons without area and off-mesh connections are left
    // out.
    stats.polygons = static_cast<int>(areas.size());
    stats.seconds = seconds_since(t0);
    return true;
  }

  Engine& engine;
  NavSettings settings;
  std::filesystem::path cache_dir;
  double cache_threshold = kDefaultCacheThreshold;
  GeometrySource source;
  // The triangles a staged scene will have once switched on; empty with a
  // source set from outside, which reads the active scene only.
  std::function<TriangleSoup(const Scene&)> staged_source;
  std::unique_ptr<std::future<EarlyBuild>> early;
  uint64_t early_key = 0;
  NavBuildStats stats;
  std::vector<std::vector<unsigned char>> tiles;
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  // Left at Detour's defaults, which pass a polygon only if at least one of its flag bits is set;
  // one with flags 0 is invisible to these queries.
  dtQueryFilter filter;
  std::vector<std::pair<dtPolyRef, float>> areas;
  float total_area = 0.0f;
  NavCrowd crowd;
};

Navigation::Navigation(Engine& engine, const std::filesystem::path& app_cache_dir)
    : impl_(std::make_unique<Impl>(engine)) {
  if (!app_cache_dir.empty()) impl_->cache_dir = app_cache_dir / "navcache";
  impl_->source = [](Engine& e) { return collect_static_geometry(e, not_an_agent); };
  impl_->staged_source = [](const Scene& staged) { return collect_staged_geometry(staged, not_an_agent); };
}

Navigation::~Navigation() = default;

const NavSettings& Navigation::settings() const { return impl_->settings; }
void Navigation::set_settings(const NavSettings& settings) { impl_->settings = settings; }
const std::filesystem::path& Navigation::cache_dir() const { return impl_->cache_dir; }
void Navigation::set_cache_dir(std::filesystem::path dir) { impl_->cache_dir = std::move(dir); }
double Navigation::cache_threshold() const { return impl_->cache_threshold; }
// A negative value becomes 0, and so does NaN, because 0.0 is the first argument and the
// comparison with NaN is false.
void Navigation::set_cache_threshold(double seconds) { impl_->cache_threshold = std::max(0.0, seconds); }
void Navigation::set_geometry_source(GeometrySource source) {
  impl_->source = std::move(source);
  impl_->staged_source = {};
}

bool Navigation::rebuild() {
  if (!impl_->source) {
    clear();
    return true;
  }
  return impl_->build(impl_->source(impl_->engine));
}

bool Navigation::build_from(const TriangleSoup& soup) { return impl_->build(soup); }

void Navigation::clear() {
  // `early` is left alone, so clearing one scene's mesh does not throw away the build started for
  // a staged one.
  impl_->drop_mesh();
  impl_->stats = {};
}

bool Navigation::has_mesh() const { return impl_->mesh != nullptr; }
const NavBuildStats& Navigation::last_build() const { return impl_->stats; }

std::optional<glm::vec3> Navigation::nearest_point(const glm::vec3& p, const glm::vec3& half_extents) const {
  // Zero or negative extents are raised to a centimetre, so the search box always has some volume.
  if (auto f = impl_->nearest(p, glm::max(half_extents, glm::vec3(0.01f)))) return f->point;
  return std::nullopt;
}

NavPath Navigation::find_path(const glm::vec3& from, const glm::vec3& to) const {
  NavPath out;
  const glm::vec3 ext(2.0f, 4.0f, 2.0f);
  auto a = impl_->nearest(from, ext);
  auto b = impl_->nearest(to, ext);
  if (!a || !b) return out;
  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int n = 0;
  const dtStatus st =
      impl_->query->findPath(a->ref, b->ref, &a->point.x, &b->point.x, &impl_->filter, polys.data(), &n, kMaxPathPolys);
  if (dtStatusFailed(st) || n == 0) return out;
  glm::vec3 end = b->point;
  // The route ends in another polygon when the goal can't be reached or a limit was hit. The end
  // point is then moved onto that last polygon, since the corner search needs an end that lies on
  // the route.
  if (polys[static_cast<size_t>(n - 1)] != b->ref)
    impl_->query->closestPointOnPoly(polys[static_cast<size_t>(n - 1)], &b->point.x, &end.x, nullptr);
  std::vector<float> pts(kMaxCorners * 3);
  std::vector<unsigned char> flags(kMaxCorners);
  std::vector<dtPolyRef> refs(kMaxCorners);
  int count = 0;
  if (dtStatusFailed(impl_->query->findStraightPath(&a->point.x, &end.x, polys.data(), n, pts.data(), flags.data(),
                                                    refs.data(), &count, kMaxCorners)))
    return out;
  for (int i = 0; i < count; ++i) out.corners.push_back(to_vec(&pts[static_cast<size_t>(i) * 3]));
  out.complete = polys[static_cast<size_t>(n - 1)] == b->ref && !(st & DT_PARTIAL_RESULT);
  return out;
}

std::optional<glm::vec3> Navigation::random_point() {
  Impl& m = *impl_;
  if (m.areas.empty()) return std::nullopt;
  Random& rng = m.engine.random();
  const float pick = rng.value() * m.total_area;
  // Finds the first running total above the pick, so each polygon is chosen in proportion to its
  // area. With totals 2, 6 and 10, a pick of 1.9 takes the first polygon and 2.0 the second.
  auto it = std::upper_bound(m.areas.begin(), m.areas.end(), pick,
                             [](float v, const std::pair<dtPolyRef, float>& e) { return v < e.second; });
  // A pick equal to the whole total finds no entry above it and takes the last polygon.
  if (it == m.areas.end()) --it;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  // This lookup does not check the reference. It relies on `areas` being emptied whenever the mesh
  // is dropped.
  m.mesh->getTileAndPolyByRefUnsafe(it->first, &tile, &poly);
  // A triangle of the polygon's fan by area, then a uniform point in it.
  auto vert = [&](int k) { return &tile->verts[poly->verts[k] * 3]; };
  float fan_area = 0.0f;
  for (int k = 2; k < poly->vertCount; ++k) fan_area += std::abs(dtTriArea2D(vert(0), vert(k - 1), vert(k)));
  float in_fan = rng.value() * fan_area;
  int tri = 2;
  // Stops before the last triangle, which takes whatever is left, rounding included. For a quad
  // with fan areas 1 and 3 and a pick of 2.5, the first is passed over, 1.5 remains and `tri` ends
  // at 3.
  for (; tri < poly->vertCount - 1; ++tri) {
    const float a = std::abs(dtTriArea2D(vert(0), vert(tri - 1), vert(tri)));
    if (in_fan <= a) break;
    in_fan -= a;
  }
  // The square root evens out the density: without it points would crowd around the first vertex.
  // The three weights below add up to 1, so the point stays inside the triangle.
  const float s = std::sqrt(rng.value()), t = rng.value();
  const glm::vec3 a = to_vec(vert(0)), b = to_vec(vert(tri - 1)), c = to_vec(vert(tri));
  const glm::vec3 p = (1.0f - s) * a + s * (1.0f - t) * b + s * t * c;
  glm::vec3 on(p);
  m.query->closestPointOnPoly(it->first, &p.x, &on.x, nullptr);  // height from the surface detail
  return on;
}

std::optional<glm::vec3> Navigation::random_point_near(const glm::vec3& center, float radius) {
  // Written as a negation so that NaN takes this branch as well as zero and negative radii.
  if (!(radius > 0.0f)) return nearest_point(center);
  Random& rng = impl_->engine.random();
  // The box is narrow sideways, so a result stays close to its sample, though it may lie slightly
  // outside the disc. It is tall because the ground may rise or fall across the disc: a radius of
  // 10 searches 15 m up and down.
  const glm::vec3 ext(1.5f, radius + 5.0f, 1.5f);
  for (int attempt = 0; attempt < 8; ++attempt) {
    // The square root makes samples uniform by area: with radius 10, a quarter of them fall within
    // 5 m, which is a quarter of the disc.
    const float r = radius * std::sqrt(rng.value());
    const float angle = rng.value() * glm::two_pi<float>();
    const glm::vec3 p = center + glm::vec3(r * std::cos(angle), 0.0f, r * std::sin(angle));
    if (auto f = impl_->nearest(p, ext)) return f->point;
  }
  return std::nullopt;
}

NavRayHit Navigation::raycast(const glm::vec3& from, const glm::vec3& to) const {
  NavRayHit h;
  auto a = impl_->nearest(from, glm::vec3(2.0f, 4.0f, 2.0f));
  if (!a) {  // not on the mesh: blocked where it starts
    h.hit = true;
    h.point = from;
    h.fraction = 0.0f;
    return h;
  }
  float t = 0.0f;
  float normal[3] = {0, 0, 0};
  std::vector<dtPolyRef> polys(256);
  int n = 0;
  impl_->query->raycast(a->ref, &a->point.x, &to.x, &impl_->filter, &t, normal, polys.data(), &n, 256);
  // Detour sets t to FLT_MAX when the ray reaches its end without meeting a wall; otherwise t is
  // the fraction travelled.
  h.hit = t != FLT_MAX;
  h.fraction = h.hit ? t : 1.0f;
  h.point = a->point + (to - a->point) * h.fraction;
  h.normal = to_vec(normal);
  // The interpolated point lies on the straight line between the ends, which may run above or
  // below the ground. The last polygon crossed supplies the surface height.
  if (n > 0) {
    glm::vec3 on(h.point);
    impl_->query->closestPointOnPoly(polys[static_cast<size_t>(n - 1)], &h.point.x, &on.x, nullptr);
    h.point = on;
  }
  return h;
}

void Navigation::update(double game_seconds) { impl_->crowd.update(game_seconds); }
size_t Navigation::agent_count() const { return impl_->crowd.placed_count(); }
NavCrowd& Navigation::crowd() { return impl_->crowd; }

void Navigation::on_scene_staged(Scene& staged) {
  if (impl_->staged_source) impl_->start_early(impl_->staged_source(staged));
}

void Navigation::on_scene_activated(Scene&) {
  // The check keeps `rebuild` from clearing when there is no source, so a mesh made with
  // `build_from` survives an activation.
  if (impl_->source) rebuild();
}

void Navigation::on_scene_unloading(Scene&) { clear(); }

void Navigation::on_frame_end() { update(impl_->engine.clock().game_delta()); }

void register_navigation_classes(ClassRegistry& registry) { register_class<NavAgent>(registry); }

}  // namespace hs
