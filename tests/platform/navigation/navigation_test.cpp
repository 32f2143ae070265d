// The navigation mesh: building, queries and the build cache.
#include "platform/navigation/navigation.h"

#include <gtest/gtest.h>
#include <recastnavigation/DetourNavMesh.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <limits>

#include "platform/core/engine.h"
#include "platform/navigation/nav_cache.h"
#include "platform/navigation/nav_mesh_builder.h"
#include "tests/platform/navigation/nav_test_scenes.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_dir.h"

namespace hs {
namespace {

using navtest::inside_wall;
using test::TempDir;
using navtest::wall_scene;

using navtest::World;

// Whether the segment a-b crosses the box |x| < hx, |z| < hz (in xz).
bool segment_hits_box(glm::vec2 a, glm::vec2 b, float hx, float hz) {
  float t0 = 0.0f, t1 = 1.0f;
  const glm::vec2 d = b - a;
  for (int axis = 0; axis < 2; ++axis) {
    const float h = axis == 0 ? hx : hz;
    if (std::abs(d[axis]) < 1e-6f) {
      if (std::abs(a[axis]) >= h) return false;
      continue;
    }
    float ta = (-h - a[axis]) / d[axis], tb = (h - a[axis]) / d[axis];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 >= t1) return false;
  }
  return true;
}

float path_length(const NavPath& p) {
  float len = 0.0f;
  for (size_t i = 1; i < p.corners.size(); ++i) len += glm::distance(p.corners[i - 1], p.corners[i]);
  return len;
}

TEST(navigation, PathGoesAroundTheWall) {
  World w;
  ASSERT_TRUE(w.nav.build_from(wall_scene()));
  ASSERT_TRUE(w.nav.has_mesh());
  EXPECT_GT(w.nav.last_build().polygons, 0);
  EXPECT_EQ(w.nav.last_build().error, "");

  const NavPath path = w.nav.find_path({-5, 0, 0}, {5, 0, 0});
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_TRUE(path.complete);
  EXPECT_NEAR(path.corners.front().x, -5.0f, 0.01f);
  EXPECT_NEAR(path.corners.back().x, 5.0f, 0.01f);
  // Round either end of the wall, keeping clear of it by most of the radius.
  for (size_t i = 1; i < path.corners.size(); ++i) {
    const glm::vec3 a = path.corners[i - 1], b = path.corners[i];
    EXPECT_FALSE(segment_hits_box({a.x, a.z}, {b.x, b.z}, navtest::kWallHalfX + 0.3f, navtest::kWallHalfZ + 0.3f))
        << "segment " << i;
  }
  EXPECT_GT(path_length(path), 2.0f * std::sqrt(25.0f + 36.0f) - 0.1f);
}

TEST(navigation, Queries) {
  World w;
  ASSERT_TRUE(w.nav.build_from(wall_scene()));

  // Nearest point: straight down onto the ground; nothing beyond the reach.
  auto above = w.nav.nearest_point({3, 1.5f, 2});
  ASSERT_TRUE(above);
  EXPECT_NEAR(above->x, 3.0f, 0.01f);
  EXPECT_NEAR(above->y, 0.0f, 0.25f);
  EXPECT_NEAR(above->z, 2.0f, 0.01f);
  EXPECT_FALSE(w.nav.nearest_point({40, 0, 0}));
  EXPECT_TRUE(w.nav.nearest_point({40, 0, 0}, {35, 4, 2}));

  // Raycast along the ground: blocked by the wall's near side, free beside it.
  const NavRayHit hit = w.nav.raycast({-5, 0, 0}, {5, 0, 0});
  EXPECT_TRUE(hit.hit);
  EXPECT_NEAR(hit.point.x, -navtest::kWallHalfX - w.nav.settings().agent_radius, 0.35f);
  EXPECT_LT(hit.normal.x, -0.9f);
  EXPECT_GT(hit.fraction, 0.0f);
  EXPECT_LT(hit.fraction, 0.5f);
  const NavRayHit free = w.nav.raycast({-5, 0, -3}, {-5, 0, 3});
  EXPECT_FALSE(free.hit);
  EXPECT_NEAR(free.point.z, 3.0f, 0.01f);

  // Unreachable: a goal inside the wall snaps to nothing walkable near.
  const NavPath none = w.nav.find_path({-5, 0, 0}, {0, 30, 0});
  EXPECT_TRUE(none.corners.empty());
}

TEST(navigation, RandomPointsAreOnTheMeshAndRepeatForASeed) {
  auto draw = [](uint64_t seed) {
    Engine e(EngineConfig{".", seed});
    e.events().set_echo(false);
    e.open_empty_scene();
    auto& nav = e.add_service(std::make_unique<Navigation>(e));
    EXPECT_TRUE(nav.build_from(wall_scene()));
    std::vector<glm::vec3> pts;
    for (int i = 0; i < 200; ++i) {
      auto p = nav.random_point();
      EXPECT_TRUE(p);
      if (p) pts.push_back(*p);
    }
    for (int i = 0; i < 20; ++i) {
      auto p = nav.random_point_near({-5, 0, 0}, 3.0f);
      EXPECT_TRUE(p);
      if (p) {
        EXPECT_LT(glm::distance(*p, glm::vec3(-5, 0, 0)), 3.0f + 1.6f);
      }
    }
    return pts;
  };
  const auto a = draw(7), b = draw(7), c = draw(8);
  ASSERT_EQ(a.size(), 200u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  int left = 0;
  for (const glm::vec3& p : a) {
    EXPECT_FALSE(inside_wall(p)) << p.x << ", " << p.z;
    EXPECT_LT(std::abs(p.x), 10.0f);
    EXPECT_LT(std::abs(p.z), 10.0f);
    EXPECT_NEAR(p.y, 0.0f, 0.25f);
    left += p.x < 0.0f;
  }
  // Spread over the whole ground, not bunched in a few polygons.
  EXPECT_GT(left, 60);
  EXPECT_LT(left, 140);
}

TEST(navigation, BadInputIsRefusedClearly) {
  struct Case {
    const char* name;
    TriangleSoup soup;
    NavSettings settings;
    const char* error_part;
  };
  TriangleSoup bad_index = wall_scene();
  bad_index.indices.push_back(0);
  bad_index.indices.push_back(1);
  bad_index.indices.push_back(9999);
  TriangleSoup ragged = wall_scene();
  ragged.indices.pop_back();
  NavSettings zero_cells;
  zero_cells.cell_size = 0.0f;
  NavSettings steep;
  steep.max_slope_degrees = 90.0f;
  const Case cases[] = {{"index past the vertices", bad_index, {}, "9999"},
                        {"index count not a multiple of 3", ragged, {}, "multiple of 3"},
                        {"cell size 0", wall_scene(), zero_cells, "cell_size"},
                        {"slope 90", wall_scene(), steep, "max_slope_degrees"}};
  for (const Case& c : cases) {
    World w;
    ASSERT_TRUE(w.nav.build_from(wall_scene()));  // a mesh from before is dropped
    w.nav.set_settings(c.settings);
    EXPECT_FALSE(w.nav.build_from(c.soup)) << c.name;
    EXPECT_FALSE(w.nav.has_mesh()) << c.name;
    EXPECT_NE(w.nav.last_build().error.find(c.error_part), std::string::npos)
        << c.name << ": " << w.nav.last_build().error;
    EXPECT_FALSE(w.nav.random_point()) << c.name;
    EXPECT_TRUE(w.nav.find_path({-5, 0, 0}, {5, 0, 0}).corners.empty()) << c.name;
  }

  // No triangles is no mesh, not an error; a NaN triangle is skipped.
  World w;
  EXPECT_TRUE(w.nav.build_from(TriangleSoup{}));
  EXPECT_FALSE(w.nav.has_mesh());
  TriangleSoup with_nan = wall_scene();
  const auto base = static_cast<uint32_t>(with_nan.vertices.size());
  with_nan.vertices.insert(with_nan.vertices.end(), {{std::nanf(""), 0, 0}, {1, 0, 0}, {0, 0, 1}});
  with_nan.indices.insert(with_nan.indices.end(), {base, base + 1, base + 2});
  EXPECT_TRUE(w.nav.build_from(with_nan));
  EXPECT_TRUE(w.nav.has_mesh());
  EXPECT_EQ(w.nav.find_path({-5, 0, 0}, {5, 0, 0}).complete, true);
}

TEST(navigation, WorkerCountDoesNotChangeTheMesh) {
  // The cache key leaves the worker count out, so every count must build the same bytes.
  TriangleSoup soup = wall_scene();
  navtest::add_box(soup, {4, 0, 4}, {5, 3, 5});
  NavSettings s;
  s.tile_size = 16;  // many small tiles, so workers really share them
  s.build_threads = 1;
  const NavBuildOutput one = build_nav_mesh(soup, s);
  s.build_threads = 5;
  const NavBuildOutput five = build_nav_mesh(soup, s);
  ASSERT_TRUE(one.ok);
  ASSERT_TRUE(five.ok);
  EXPECT_GT(one.data.tiles.size(), 8u);
  EXPECT_EQ(one.data.tiles, five.data.tiles);
}

TEST(navigation, SceneActivationBuildsFromTheGeometrySource) {
  Engine e;
  e.events().set_echo(false);
  auto& nav = e.add_service(std::make_unique<Navigation>(e));
  int asked = 0;
  nav.set_geometry_source([&asked](Engine&) {
    ++asked;
    return wall_scene();
  });
  e.open_empty_scene("Hunt");
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(nav.has_mesh());
  // Leaving the scene drops its mesh; the next scene builds its own.
  nav.set_geometry_source({});
  e.open_empty_scene("Menu");
  EXPECT_FALSE(nav.has_mesh());
}

// ------------------------------------------------------------------ cache

struct CachedWorld : World {
  explicit CachedWorld(const std::filesystem::path& dir, double threshold = 0.0) {
    nav.set_cache_dir(dir);
    nav.set_cache_threshold(threshold);
  }
};

TEST(navigation_cache, SameInputReadsTheFileChangedInputRebuilds) {
  TempDir dir;
  std::filesystem::path first_file;
  std::vector<glm::vec3> first_path;
  {
    CachedWorld w(dir.path());
    ASSERT_TRUE(w.nav.build_from(wall_scene()));
    EXPECT_FALSE(w.nav.last_build().from_cache);
    EXPECT_TRUE(w.nav.last_build().cache_written);
    first_file = w.nav.last_build().cache_file;
    EXPECT_TRUE(std::filesystem::exists(first_file));
    EXPECT_EQ(first_file.parent_path(), dir.path());
    first_path = w.nav.find_path({-5, 0, 0}, {5, 0, 0}).corners;
  }
  {
    CachedWorld w(dir.path());
    ASSERT_TRUE(w.nav.build_from(wall_scene()));
    EXPECT_TRUE(w.nav.last_build().from_cache) << w.nav.last_build().cache_refused;
    EXPECT_FALSE(w.nav.last_build().cache_written);
    EXPECT_EQ(w.nav.last_build().cache_file, first_file);
    EXPECT_EQ(w.nav.find_path({-5, 0, 0}, {5, 0, 0}).corners, first_path);
  }
  {
    // Geometry moved, or settings changed: another key, a fresh build.
    CachedWorld w(dir.path());
    ASSERT_TRUE(w.nav.build_from(wall_scene(2.0f)));
    EXPECT_FALSE(w.nav.last_build().from_cache);
    EXPECT_NE(w.nav.last_build().cache_file, first_file);
    NavSettings wider;
    wider.agent_radius = 0.8f;
    w.nav.set_settings(wider);
    ASSERT_TRUE(w.nav.build_from(wall_scene()));
    EXPECT_FALSE(w.nav.last_build().from_cache);
    EXPECT_NE(w.nav.last_build().cache_file, first_file);
  }
  {
    // A quick build under the threshold is not worth a file.
    TempDir other;
    CachedWorld w(other.path(), 1e9);
    ASSERT_TRUE(w.nav.build_from(wall_scene()));
    EXPECT_FALSE(w.nav.last_build().cache_written);
    EXPECT_FALSE(std::filesystem::exists(w.nav.last_build().cache_file));
  }
}

std::vector<char> read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
void write_file(const std::filesystem::path& p, const std::vector<char>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(navigation_cache, DamagedOrForeignFilesAreRebuilt) {
  TempDir dir;
  std::filesystem::path file, other_file;
  std::vector<char> good;
  {
    CachedWorld w(dir.path());
    ASSERT_TRUE(w.nav.build_from(wall_scene(1.0f)));
    other_file = w.nav.last_build().cache_file;
    ASSERT_TRUE(w.nav.build_from(wall_scene()));
    file = w.nav.last_build().cache_file;
    good = read_file(file);
    ASSERT_GT(good.size(), 200u);
  }
  // Files whose checksum holds but whose first tile lies: about its
  // polygon count (the size no longer fits), or with a polygon corner past
  // the tile's vertices (the size still fits). The reader itself refuses them.
  std::vector<char> lying_count, lying_corner, no_outline, zero_bounding_tree, far_vertex, huge_tiling,
      own_neighbour, inside_out, narrow_tiles, misplaced_tile, stray_corner;
  {
    const uint64_t key = nav_input_key(wall_scene(), NavSettings{});
    NavCacheRead r = read_nav_cache(file, key);
    ASSERT_EQ(r.error, "");
    ASSERT_FALSE(r.data.tiles.empty());
    auto lie_about = [&](auto&& edit) {
      NavMeshData d = r.data;
      edit(d);
      const std::filesystem::path tmp = dir.path() / "lying.navmesh";
      EXPECT_EQ(write_nav_cache(tmp, key, d), "");
      EXPECT_NE(read_nav_cache(tmp, key).error, "");
      return read_file(tmp);
    };
    auto lie = [&](auto&& edit) { return lie_about([&](NavMeshData& d) { edit(d.tiles[0]); }); };
    // Where each array of a tile starts, as Detour lays them out.
    struct Layout {
      dtMeshHeader h;
      size_t verts, dtris, bv;
    };
    auto layout = [](const std::vector<unsigned char>& t) {
      Layout l;
      std::memcpy(&l.h, t.data(), sizeof(l.h));
      auto a4 = [](size_t n) { return (n + 3) & ~size_t{3}; };
      auto n = [](int c) { return static_cast<size_t>(c); };
      l.verts = a4(sizeof(dtMeshHeader));
      l.dtris = l.verts + a4(12 * n(l.h.vertCount)) + a4(sizeof(dtPoly) * n(l.h.polyCount)) +
                a4(sizeof(dtLink) * n(l.h.maxLinkCount)) + a4(sizeof(dtPolyDetail) * n(l.h.detailMeshCount)) +
                a4(12 * n(l.h.detailVertCount));
      l.bv = l.dtris + a4(4 * n(l.h.detailTriCount));
      return l;
    };
    lying_count = lie([](std::vector<unsigned char>& t) {
      const int huge = 5000;
      std::memcpy(t.data() + offsetof(dtMeshHeader, polyCount), &huge, sizeof(huge));
    });
    lying_corner = lie([](std::vector<unsigned char>& t) {
      dtMeshHeader h;
      std::memcpy(&h, t.data(), sizeof(h));
      const size_t polys =
          ((sizeof(dtMeshHeader) + 3) & ~size_t{3}) + sizeof(float) * 3 * static_cast<size_t>(h.vertCount);
      const unsigned short far = 0xfff0;
      std::memcpy(t.data() + polys + offsetof(dtPoly, verts), &far, sizeof(far));
    });
    // Detour's nearest point walks outline edges of the surface triangles and
    // reads through a null pointer when it finds none.
    no_outline = lie([&](std::vector<unsigned char>& t) {
      const Layout l = layout(t);
      std::memset(t.data() + l.dtris, 0, 4 * static_cast<size_t>(l.h.detailTriCount));
    });
    zero_bounding_tree = lie([&](std::vector<unsigned char>& t) {
      const Layout l = layout(t);
      std::memset(t.data() + l.bv, 0, t.size() - l.bv);
    });
    far_vertex = lie([&](std::vector<unsigned char>& t) {
      const float f = std::numeric_limits<float>::infinity();
      std::memcpy(t.data() + layout(t).verts, &f, sizeof(f));
    });
    // Ray casts across the mesh walk from neighbour to neighbour and never
    // end when a polygon names one that does not name it back across the
    // same edge, or when a polygon is turned inside out.
    auto first_poly = [&](std::vector<unsigned char>& t) { return t.data() + layout(t).verts + 12 * size_t(layout(t).h.vertCount); };
    own_neighbour = lie([&](std::vector<unsigned char>& t) {
      dtPoly p;
      std::memcpy(&p, first_poly(t), sizeof(p));
      for (int j = 0; j < p.vertCount; ++j)
        if (p.neis[j] == 0) p.neis[j] = 1;  // polygon 0 across its open edges
      std::memcpy(first_poly(t), &p, sizeof(p));
    });
    inside_out = lie([&](std::vector<unsigned char>& t) {
      dtPoly p;
      std::memcpy(&p, first_poly(t), sizeof(p));
      std::reverse(p.verts, p.verts + p.vertCount);
      std::memcpy(first_poly(t), &p, sizeof(p));
    });
    // Bits that overflow when added.
    huge_tiling = lie_about([](NavMeshData& d) { d.tiling.tile_bits = d.tiling.poly_bits = 0x7ffffff0; });
    // Tiles that overlap: one lies about its place, or a corner leaves its tile.
    misplaced_tile = lie_about([](NavMeshData& d) { d.tiling.origin.z -= 11.6f; });
    stray_corner = lie([&](std::vector<unsigned char>& t) {
      float v[3];
      std::memcpy(v, t.data() + layout(t).verts, sizeof v);
      v[0] += layout(t).h.bmax[0] - layout(t).h.bmin[0];
      std::memcpy(t.data() + layout(t).verts, v, sizeof v);
    });
    // A query box would cover millions of such tiles.
    narrow_tiles = lie_about([](NavMeshData& d) { d.tiling.tile_width = 6.7e-9f; });
  }
  auto flipped = good;
  flipped[flipped.size() / 2] ^= 0x5a;
  struct Case {
    const char* name;
    std::vector<char> bytes;
  };
  const Case cases[] = {
      {"garbage", std::vector<char>(good.size(), 'x')},
      {"empty", {}},
      {"truncated", std::vector<char>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
      {"one byte flipped", flipped},
      {"made from other input", read_file(other_file)},
      {"tile counts inconsistent", lying_count},
      {"polygon corner out of range", lying_corner},
      {"surface triangles without an outline", no_outline},
      {"bounding tree zeroed", zero_bounding_tree},
      {"vertex at infinity", far_vertex},
      {"tiling bits that overflow", huge_tiling},
      {"a polygon its own neighbour", own_neighbour},
      {"a polygon turned inside out", inside_out},
      {"tiles too narrow", narrow_tiles},
      {"a tile away from its place", misplaced_tile},
      {"a corner outside its tile", stray_corner},
  };
  for (const Case& c : cases) {
    write_file(file, c.bytes);
    CachedWorld w(dir.path());
    ASSERT_TRUE(w.nav.build_from(wall_scene())) << c.name;
    EXPECT_FALSE(w.nav.last_build().from_cache) << c.name;
    EXPECT_NE(w.nav.last_build().cache_refused, "") << c.name;
    EXPECT_TRUE(w.nav.last_build().cache_written) << c.name;
    EXPECT_TRUE(w.nav.find_path({-5, 0, 0}, {5, 0, 0}).complete) << c.name;
    // The rewritten file is good again.
    ASSERT_TRUE(w.nav.build_from(wall_scene())) << c.name;
    EXPECT_TRUE(w.nav.last_build().from_cache) << c.name;
  }

  // A bad file is removed even when the rebuild is too quick to store again.
  write_file(file, std::vector<char>(64, 'x'));
  CachedWorld w(dir.path(), 1e9);
  ASSERT_TRUE(w.nav.build_from(wall_scene()));
  EXPECT_NE(w.nav.last_build().cache_refused, "");
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(navigation_cache, AWriteOnAFullDiskLeavesNothingBehind) {
  std::string why;
  auto disk = test::SmallDisk::make(64 * 1024, why);
  if (!disk) GTEST_SKIP() << why;
  disk->fill();
  // Room for part of the file only.
  std::filesystem::remove(disk->path() / "filler.tail");
  CachedWorld w(disk->path() / "navcache");
  ASSERT_TRUE(w.nav.build_from(wall_scene()));
  EXPECT_TRUE(w.nav.has_mesh()) << "the mesh is built all the same";
  EXPECT_FALSE(w.nav.last_build().cache_written);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(disk->path() / "navcache"))
    left.push_back(entry.path().filename().string());
  EXPECT_TRUE(left.empty()) << "left behind: " << (left.empty() ? "" : left[0]);
}

TEST(navigation_cache, DefaultsToAFolderUnderTheAppsCacheFolder) {
  Engine e;
  EXPECT_EQ(Navigation(e, "/cache/huntscope").cache_dir(), std::filesystem::path("/cache/huntscope/navcache"));
  EXPECT_TRUE(Navigation(e).cache_dir().empty());  // no cache folder: no cache
  EXPECT_EQ(Navigation(e).cache_threshold(), 0.2);
}

}  // namespace
}  // namespace hs
