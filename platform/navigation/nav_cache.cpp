/*
 * Writes a built navigation mesh as one flat byte file and reads it back only after checking what
 * Detour would later follow without checking. The layout is magic, version, byte-order mark, input
 * key, tiling and tile count, then each tile as a length and padded bytes, then a checksum.
 * `write_nav_cache` and `parse_nav_cache` have to go through these fields in the same order and
 * with the same types. `Hasher` serves both the input key and the checksum, and `check_nav_tile`
 * judges each tile against the tiling read before it.
 */
#include "platform/navigation/nav_cache.h"

#include <recastnavigation/DetourNavMesh.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

namespace hs {

namespace {

// Eight characters with no terminating zero, so it has to be compared by size and not as a C
// string.
constexpr char kMagic[8] = {'H', 'S', 'N', 'A', 'V', 'M', 'S', 'H'};
// Bump when the file layout or anything the builder does changes.
constexpr uint32_t kFormatVersion = 1;
// Values are written as they lie in memory. On a machine of the opposite byte order this would
// read back as 0x04030201 and the file would be refused.
constexpr uint32_t kByteOrderMark = 0x01020304u;
// One GiB, tested before a buffer of the file's size is allocated.
constexpr uint64_t kMaxFileBytes = 1ull << 30;

// A fast 64-bit hash over words; strong enough to tell inputs apart, not
// meant to stand up to an attacker (the cache is the game's own file).
class Hasher {
 public:
  explicit Hasher(uint64_t seed = 0x9e3779b97f4a7c15ull) : h_(seed) {}
  // The rotation and multiplication after each word make the order of words count. Changing a
  // constant here changes keys and checksums alike, so files already written would no longer
  // match.
  void word(uint64_t w) {
    h_ ^= mix(w + 0x632be59bd9b4e019ull);
    h_ = (h_ << 27 | h_ >> 37) * 0x100000001b3ull + 0x52dce729ull;
  }
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, b + i, 8);
      word(w);
    }
    // The last 0 to 7 bytes go in as a zero-padded word, followed by the length, which tells apart
    // inputs that differ only in trailing zeros. Ten bytes feed three words: the first eight, the
    // other two, and the number 10.
    uint64_t tail = 0;
    if (n > i) std::memcpy(&tail, b + i, n - i);
    word(tail);
    word(n);
  }
  uint64_t value() const { return mix(h_); }

 private:
  // Each step can be undone (shifts folded in by xor, odd multipliers), so two different words
  // never mix to the same value.
  static uint64_t mix(uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
  }
  uint64_t h_;
};

// Hashes the bit pattern, not the number: 0.0 and -0.0 compare equal but count as different
// settings.
void hash_float(Hasher& h, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  h.word(u);
}

class Writer {
 public:
  // Copies the object's raw bytes, so T must be trivially copyable and free of padding, whose
  // contents would make the checksum vary.
  template <class T>
  void put(const T& v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    out.insert(out.end(), p, p + sizeof(T));
  }
  void put_bytes(const std::vector<unsigned char>& b) {
    // The loop below pads the whole output, while `Reader::get_bytes` rounds up the blob's own
    // length. The two agree as long as everything written before the blob is a multiple of four
    // bytes long; keep new fields to that.
    out.insert(out.end(), b.begin(), b.end());
    while (out.size() % 4) out.push_back(0);
  }
  std::vector<unsigned char> out;
};

class Reader {
 public:
  Reader(const unsigned char* p, size_t n) : p_(p), n_(n) {}
  template <class T>
  bool get(T& v) {
    // `pos_` never passes `n_`, so the subtraction cannot wrap. A failed read leaves the position
    // where it was.
    if (n_ - pos_ < sizeof(T)) return false;
    std::memcpy(&v, p_ + pos_, sizeof(T));
    pos_ += sizeof(T);
    return true;
  }
  bool get_bytes(size_t n, std::vector<unsigned char>& out) {
    const size_t padded = (n + 3) & ~size_t{3};
    if (n_ - pos_ < padded) return false;
    out.assign(p_ + pos_, p_ + pos_ + n);
    pos_ += padded;
    return true;
  }
  size_t left() const { return n_ - pos_; }

 private:
  const unsigned char* p_;
  size_t n_;
  size_t pos_ = 0;
};

size_t align4(size_t n) { return (n + 3) & ~size_t{3}; }

// No real world reaches this far; squared distances between such points
// still fit in a float, which Detour's nearest-edge search relies on.
constexpr float kMaxCoordinate = 1e9f;

// Below the narrowest tile the settings allow (16 cells of 0.01 m).
constexpr float kMinTileWidth = 0.1f;

// NaN and infinities fail as well as numbers that are too large.
bool sane(float f) { return std::isfinite(f) && std::fabs(f) <= kMaxCoordinate; }

// Expects a range already known to lie inside the tile; `check_nav_tile` compares the total size
// before calling it.
bool sane_points(const unsigned char* at, int count) {
  for (size_t i = 0; i < 3 * static_cast<size_t>(count); ++i) {
    float f;
    std::memcpy(&f, at + 4 * i, 4);
    if (!sane(f)) return false;
  }
  return true;
}

}  // namespace

uint64_t nav_input_key(const TriangleSoup& soup, const NavSettings& s) {
  // Every setting that changes the built mesh has to go in here: one left out would let an old
  // mesh load after that setting was edited.
  Hasher h;
  h.word(kFormatVersion);
  for (float f : {s.agent_radius, s.agent_height, s.max_climb, s.max_slope_degrees, s.cell_size, s.cell_height,
                  s.max_edge_length, s.max_edge_error, s.detail_sample_distance, s.detail_max_error})
    hash_float(h, f);
  for (int i : {s.tile_size, s.min_region_cells, s.merge_region_cells}) h.word(static_cast<uint32_t>(i));
  // `bytes` also hashes the length, so data cannot shift between the vertex and index arrays
  // without changing the key.
  h.bytes(soup.vertices.data(), soup.vertices.size() * sizeof(glm::vec3));
  h.bytes(soup.indices.data(), soup.indices.size() * sizeof(uint32_t));
  return h.value();
}

std::filesystem::path nav_cache_file(const std::filesystem::path& dir, uint64_t key) {
  char name[32];
  // Sixteen hex digits with leading zeros, so names have a fixed length: key 255 gives
  // 00000000000000ff.navmesh, 24 characters, which fits the buffer.
  std::snprintf(name, sizeof(name), "%016llx.navmesh", static_cast<unsigned long long>(key));
  return dir / name;
}

// The checks build on each other: header, counts, section offsets, vertices, polygons, then detail
// and tree. Moving one up could make it read through a count or index not yet checked.
std::string check_nav_tile(const std::vector<unsigned char>& tile, const NavTiling& tiling) {
  if (tile.size() < sizeof(dtMeshHeader)) return "tile shorter than its header";
  dtMeshHeader hd;
  std::memcpy(&hd, tile.data(), sizeof(hd));
  if (hd.magic != DT_NAVMESH_MAGIC || hd.version != DT_NAVMESH_VERSION) return "tile of another format";
  if (hd.x < 0 || hd.x >= tiling.tiles_x || hd.y < 0 || hd.y >= tiling.tiles_z || hd.layer != 0)
    return "tile outside the tiling";
  const int counts[] = {hd.polyCount,       hd.vertCount,      hd.maxLinkCount, hd.detailMeshCount,
                        hd.detailVertCount, hd.detailTriCount, hd.bvNodeCount,  hd.offMeshConCount};
  // The cap also keeps the size sums below far from overflowing a 64-bit size_t.
  for (int c : counts)
    if (c < 0 || c > (1 << 24)) return "tile counts out of range";
  // One detail mesh per polygon lets a single index serve both arrays. The polygon count must fit
  // the bits set aside for it in a reference: 10 bits allow 1024 polygons.
  if (hd.offMeshConCount != 0 || hd.offMeshBase != hd.polyCount || hd.detailMeshCount != hd.polyCount ||
      hd.polyCount > (1 << tiling.poly_bits))
    return "tile counts inconsistent";
  // Detour turns query boxes into 16-bit cells of the tile's bounds.
  for (int a = 0; a < 3; ++a)
    if (!sane(hd.bmin[a]) || !sane(hd.bmax[a]) || hd.bmin[a] > hd.bmax[a]) return "tile bounds out of range";
  if (!std::isfinite(hd.bvQuantFactor) || hd.bvQuantFactor < 0.0f ||
      (hd.bvNodeCount > 0 && !(hd.bvQuantFactor > 0.0f)))
    return "tile bounds out of range";
  for (int a = 0; a < 3; ++a)
    if (double(hd.bvQuantFactor) * (double(hd.bmax[a]) - double(hd.bmin[a])) >= 65535.0) return "tile bounds out of range";
  for (float f : {hd.walkableHeight, hd.walkableRadius, hd.walkableClimb})
    if (!sane(f) || f < 0.0f) return "tile agent size out of range";
  const auto n = [](int c) { return static_cast<size_t>(c); };
  // Recomputes where Detour will look for each array, each rounded up to four bytes. Because the
  // end must equal the tile's size exactly, any index below its count stays inside the buffer from
  // here on.
  const size_t verts_at = align4(sizeof(dtMeshHeader));
  const size_t polys_at = verts_at + align4(sizeof(float) * 3 * n(hd.vertCount));
  const size_t links_at = polys_at + align4(sizeof(dtPoly) * n(hd.polyCount));
  const size_t dmesh_at = links_at + align4(sizeof(dtLink) * n(hd.maxLinkCount));
  const size_t dverts_at = dmesh_at + align4(sizeof(dtPolyDetail) * n(hd.detailMeshCount));
  const size_t dtris_at = dverts_at + align4(sizeof(float) * 3 * n(hd.detailVertCount));
  const size_t bv_at = dtris_at + align4(4 * n(hd.detailTriCount));
  const size_t end = bv_at + align4(sizeof(dtBVNode) * n(hd.bvNodeCount));
  if (end != tile.size()) return "tile size does not match its counts";
  if (!sane_points(tile.data() + verts_at, hd.vertCount) || !sane_points(tile.data() + dverts_at, hd.detailVertCount))
    return "vertex out of range";
  // A tile covers its own cell of the tiling and its vertices lie in its
  // bounds: tiles that overlapped would send walks across the mesh back and
  // forth between them for ever.
  const float cell_x = tiling.origin.x + float(hd.x) * tiling.tile_width;
  const float cell_z = tiling.origin.z + float(hd.y) * tiling.tile_width;
  // The allowance grows with the coordinate as float spacing does: 0.001 near the origin, about
  // 0.002 at 1000.
  const auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-3f + 1e-6f * std::fabs(a); };
  // Height is not compared, since the tiling divides only x and z.
  if (!near(hd.bmin[0], cell_x) || !near(hd.bmin[2], cell_z) || !near(hd.bmax[0], cell_x + tiling.tile_width) ||
      !near(hd.bmax[2], cell_z + tiling.tile_width))
    return "tile bounds do not match its place";
  const auto inside = [&](const unsigned char* at, int count) {
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
      float v[3];
      std::memcpy(v, at + 12 * i, sizeof v);
      for (int a = 0; a < 3; ++a)
        if ((v[a] < hd.bmin[a] && !near(v[a], hd.bmin[a])) || (v[a] > hd.bmax[a] && !near(v[a], hd.bmax[a])))
          return false;
    }
    return true;
  };
  if (!inside(tile.data() + verts_at, hd.vertCount) || !inside(tile.data() + dverts_at, hd.detailVertCount))
    return "vertex outside its tile";

  // Every index Detour follows without checking must stay inside its array.
  std::vector<dtPoly> polys(n(hd.polyCount));
  if (!polys.empty()) std::memcpy(polys.data(), tile.data() + polys_at, sizeof(dtPoly) * polys.size());
  // Drops the height: the result's y is the world's z. The vertex index must have been checked
  // first.
  auto vertex = [&](unsigned short v) {
    float xyz[3];
    std::memcpy(xyz, tile.data() + verts_at + 12 * size_t{v}, sizeof xyz);
    return glm::vec2(xyz[0], xyz[2]);
  };
  // This pass covers all polygons before the next begins, because that one reads the vertices of
  // neighbours that may come later in the array.
  for (const dtPoly& p : polys) {
    if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON || p.getType() != DT_POLYTYPE_GROUND)
      return "polygon malformed";
    for (int j = 0; j < p.vertCount; ++j) {
      if (p.verts[j] >= hd.vertCount) return "polygon vertex out of range";
      // A neighbour is stored as its index plus one, 0 meaning none, so 5 names polygon 4.
      // DT_EXT_LINK marks an edge on the tile's border instead.
      const unsigned short nei = p.neis[j];
      if (!(nei & DT_EXT_LINK) && nei != 0 && nei - 1 >= hd.polyCount) return "polygon neighbour out of range";
    }
  }
  for (int i = 0; i < hd.polyCount; ++i) {
    const dtPoly& p = polys[n(i)];
    // Walks across the mesh (ray casts) step from polygon to neighbour and
    // only end when each step moves on: polygons are convex, all wound the
    // same way, and two neighbours share their edge from opposite sides.
    double area = 0;
    for (int j = 0; j < p.vertCount; ++j) {
      const glm::vec2 a = vertex(p.verts[j]), b = vertex(p.verts[(j + 1) % p.vertCount]),
                      c = vertex(p.verts[(j + 2) % p.vertCount]);
      // The cross product must not be positive at any corner: (0,0), (0,1), (1,1) gives -1 and
      // passes. Three corners in a line give 0 and pass too.
      if (double(b.x - a.x) * double(c.y - a.y) - double(b.y - a.y) * double(c.x - a.x) > 0.0)
        return "polygon not convex";
      area += double(a.x) * double(b.y) - double(b.x) * double(a.y);
    }
    // The sum is twice the signed area, -2 for a unit square wound the accepted way. It catches a
    // polygon whose corners all lie on one line, which passes the corner test.
    if (!(area < 0.0)) return "polygon not convex";
    for (int j = 0; j < p.vertCount; ++j) {
      const unsigned short nei = p.neis[j];
      if ((nei & DT_EXT_LINK) || nei == 0) continue;
      const dtPoly& q = polys[n(nei - 1)];
      const unsigned short va = p.verts[j], vb = p.verts[(j + 1) % p.vertCount];
      // A polygon that names itself as neighbour is refused without a search.
      bool shared = nei - 1 != i;
      if (shared) {
        shared = false;
        // If polygon 0 stores neighbour value 2 on its edge from vertex 3 to 7, polygon 1 must
        // have an edge from 7 to 3 that stores value 1.
        for (int k = 0; k < q.vertCount && !shared; ++k)
          shared = q.neis[k] == i + 1 && q.verts[k] == vb && q.verts[(k + 1) % q.vertCount] == va;
      }
      if (!shared) return "polygon neighbours disagree";
    }
    dtPolyDetail pd;
    std::memcpy(&pd, tile.data() + dmesh_at + sizeof(dtPolyDetail) * n(i), sizeof(pd));
    if (size_t{pd.vertBase} + pd.vertCount > n(hd.detailVertCount) ||
        size_t{pd.triBase} + pd.triCount > n(hd.detailTriCount))
      return "surface detail out of range";
    // Detour's nearest point on a polygon walks the edges of its surface
    // triangles that lie on the polygon's outline: there has to be one.
    bool outlined = false;
    for (unsigned t = 0; t < pd.triCount; ++t) {
      const unsigned char* tri = tile.data() + dtris_at + 4 * (size_t{pd.triBase} + t);
      for (int k = 0; k < 3; ++k) {
        // Indices below the polygon's vertex count mean its own corners, the rest its extra detail
        // vertices. With 4 corners and 2 extras, 0 to 5 are valid.
        if (tri[k] >= p.vertCount + pd.vertCount) return "surface triangle out of range";
        // The triangle's fourth byte packs the flags of its three edges, two bits each.
        if (dtGetDetailTriEdgeFlags(tri[3], k) & DT_DETAIL_EDGE_BOUNDARY) outlined = true;
      }
    }
    if (!outlined) return "surface detail has no outline";
  }
  // The bounding tree has a leaf for each polygon (Detour's builder leaves
  // one spare node, zeroed, which names polygon 0 again).
  if (hd.bvNodeCount > 2 * hd.polyCount) return "bounding tree out of range";
  std::vector<bool> leaf_seen(n(hd.polyCount), false);
  int leaves = 0;
  for (int i = 0; i < hd.bvNodeCount; ++i) {
    dtBVNode node;
    std::memcpy(&node, tile.data() + bv_at + sizeof(dtBVNode) * n(i), sizeof(node));
    // A negative value is the number of nodes to skip when a box misses this one. The skip may
    // land just past the last node, which ends the walk, but no further: node 4 of 10 may hold -6
    // but not -7.
    if (node.i >= hd.polyCount || (node.i < 0 && int64_t{i} - node.i > hd.bvNodeCount))
      return "bounding tree out of range";
    for (int a = 0; a < 3; ++a)
      if (node.bmin[a] > node.bmax[a]) return "bounding tree out of range";
    // Counts each polygon once, so the spare node cannot stand in for a polygon that has no leaf.
    if (node.i >= 0 && !leaf_seen[n(node.i)]) {
      leaf_seen[n(node.i)] = true;
      ++leaves;
    }
  }
  // A box query would never find a polygon absent from the tree. A tile without a tree is
  // accepted, as Detour then goes through its polygons one by one.
  if (hd.bvNodeCount > 0 && leaves != hd.polyCount) return "bounding tree misses polygons";
  return {};
}

uint64_t nav_cache_checksum(std::span<const unsigned char> bytes) {
  // Hash the bytes in one call, as the writer does: `bytes` mixes in a length each time, so
  // hashing in pieces gives another value.
  Hasher sum;
  sum.bytes(bytes.data(), bytes.size());
  return sum.value();
}

NavCacheRead read_nav_cache(const std::filesystem::path& file, uint64_t key) {
  NavCacheRead r;
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return r;  // no file: nothing to refuse
  if (size > kMaxFileBytes) {
    r.found = true;
    r.error = "file too large";
    return r;
  }
  std::vector<unsigned char> bytes(size);
  std::ifstream in(file, std::ios::binary);
  // Also fails when the file could not be opened or has become shorter since its size was taken.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    r.found = true;
    r.error = "cannot be read";
    return r;
  }
  return parse_nav_cache(bytes, key);
}

NavCacheRead parse_nav_cache(std::span<const unsigned char> bytes, uint64_t key) {
  NavCacheRead r;
  r.found = true;
  const size_t size = bytes.size();
  if (size < sizeof(uint64_t)) {
    r.error = "truncated";
    return r;
  }
  uint64_t stored_sum;
  std::memcpy(&stored_sum, bytes.data() + size - sizeof(uint64_t), sizeof(uint64_t));
  const uint64_t sum = nav_cache_checksum(bytes.first(size - sizeof(uint64_t)));
  // The reader stops short of the checksum, so the trailing-bytes test at the end counts only the
  // contents.
  Reader rd(bytes.data(), size - sizeof(uint64_t));
  char magic[8];
  uint32_t version = 0, bom = 0, tile_count = 0;
  uint64_t stored_key = 0;
  NavTiling& t = r.data.tiling;
  if (!rd.get(magic) || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0) {
    r.error = "not a navigation cache file";
    return r;
  }
  if (!rd.get(version) || !rd.get(bom) || version != kFormatVersion || bom != kByteOrderMark) {
    r.error = "written by another version";
    return r;
  }
  // Compared after magic and version so that a foreign file or another format is reported as that
  // and not as damage.
  if (sum != stored_sum) {
    r.error = "checksum mismatch (damaged)";
    return r;
  }
  if (!rd.get(stored_key) || stored_key != key) {
    r.error = "made from other input";
    return r;
  }
  if (!rd.get(t.origin) || !rd.get(t.tile_width) || !rd.get(t.tiles_x) || !rd.get(t.tiles_z) || !rd.get(t.tile_bits) ||
      !rd.get(t.poly_bits) || !rd.get(tile_count)) {
    r.error = "truncated";
    return r;
  }
  // Detour visits every tile a query box touches: tiles far narrower than
  // any cell the builder makes would turn one query into billions of steps.
  if (!sane(t.tile_width) || !(t.tile_width >= kMinTileWidth) || !sane(t.origin.x) || !sane(t.origin.y) || !sane(t.origin.z) ||
      t.tiles_x < 1 || t.tiles_z < 1 || t.tile_bits < 1 || t.poly_bits < 1 || t.tile_bits > 22 || t.poly_bits > 22 ||
      t.tile_bits + t.poly_bits > 22 || int64_t{t.tiles_x} * t.tiles_z > (int64_t{1} << t.tile_bits) ||
      tile_count > static_cast<uint64_t>(int64_t{t.tiles_x} * t.tiles_z)) {
    // The two bit widths may add up to 22 at most because Detour keeps at least 10 bits of a
    // 32-bit polygon reference for its salt.
    r.error = "tiling out of range";
    return r;
  }
  // The checks above bound this allocation: tile_bits is at most 21 once poly_bits has its one
  // bit, so there are at most 2,097,152 tiles.
  r.data.tiles.resize(tile_count);
  for (auto& tile : r.data.tiles) {
    uint32_t n = 0;
    // The length is held against the bytes left before anything is allocated for the tile.
    if (!rd.get(n) || n > rd.left() || !rd.get_bytes(n, tile)) {
      r.error = "truncated";
      return r;
    }
    if (std::string why = check_nav_tile(tile, t); !why.empty()) {
      r.error = why;
      return r;
    }
  }
  // The data stays filled in even when an error is set, here and on the returns above, so look at
  // `error` before using it.
  if (rd.left() != 0) r.error = "trailing bytes";
  return r;
}

std::string write_nav_cache(const std::filesystem::path& file, uint64_t key, const NavMeshData& data) {
  Writer w;
  w.out.insert(w.out.end(), kMagic, kMagic + sizeof(kMagic));
  w.put(kFormatVersion);
  w.put(kByteOrderMark);
  w.put(key);
  const NavTiling& t = data.tiling;
  w.put(t.origin);
  w.put(t.tile_width);
  w.put(t.tiles_x);
  w.put(t.tiles_z);
  w.put(t.tile_bits);
  w.put(t.poly_bits);
  w.put(static_cast<uint32_t>(data.tiles.size()));
  for (const auto& tile : data.tiles) {
    w.put(static_cast<uint32_t>(tile.size()));
    w.put_bytes(tile);
  }
  // Must come after the last field, since the reader sums everything before the final eight bytes.
  Hasher sum;
  sum.bytes(w.out.data(), w.out.size());
  w.put(sum.value());

  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // The error code is tested and not the return value, which is also false when the folder already
  // exists.
  if (ec) return "cannot create " + file.parent_path().string() + ": " + ec.message();
  // A name of this process's own: other copies of the game share the cache
  // folder and may write the same mesh at the same time.
  static std::atomic<unsigned> writes{0};
  // The temporary file sits beside its target, which keeps the rename within one file system.
  const std::filesystem::path tmp =
      file.string() + "." + std::to_string(getpid()) + "-" + std::to_string(writes++) + ".tmp";
  bool written = false;
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    // Flushing here brings out a failed write while the stream can still be tested; its destructor
    // reports nothing. The enclosing block closes the file before it is renamed or removed.
    written = out.write(reinterpret_cast<const char*>(w.out.data()), static_cast<std::streamsize>(w.out.size())) &&
              out.flush();
  }
  if (!written) {
    // Most likely a full disk: what was written of it would keep it full.
    std::filesystem::remove(tmp, ec);
    return "cannot write " + file.string() + " (the disk may be full)";
  }
  // Replaces an existing file in one step, so another process opening the name finds either the
  // old contents or the new.
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return "cannot move the cache into " + file.string();
  }
  return {};
}

}  // namespace hs
