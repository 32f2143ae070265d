// Primitive, terrain and piece-by-piece mesh makers.
#include "platform/render/mesh_data.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/render/frustum.h"

namespace hs {

namespace {

// Screen radius (pixels of a 720-high picture at 60 degrees) below which
// each coarser level of a round primitive is used, and the factor that
// turns a radius over pixels into that distance (360 / tan(30 degrees)).
constexpr float kDetailPixels[kPrimitiveDetails] = {0.0f, 40.0f, 14.0f};
constexpr float kDetailPixelsFactor = 623.5f;

constexpr float kPi = 3.14159265358979f;

// Round shapes at each detail level: segments around the axis, rings from
// pole to pole of a sphere (even, so that capsules split at the equator).
struct Roundness {
  int segments, rings;
};
constexpr Roundness kRoundness[kPrimitiveDetails] = {{24, 12}, {12, 6}, {8, 4}};

// Every maker winds its triangles so that cross(b - a, c - a) points out
// of the front face.
void quad(MeshData& m, const glm::vec3& origin, const glm::vec3& u, const glm::vec3& v, const glm::vec3& n) {
  const auto base = uint32_t(m.vertices.size());
  m.vertices.push_back({origin, n, {0, 0}});
  m.vertices.push_back({origin + u, n, {1, 0}});
  m.vertices.push_back({origin + u + v, n, {1, 1}});
  m.vertices.push_back({origin + v, n, {0, 1}});
  if (glm::dot(glm::cross(u, v), n) >= 0.0f)
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  else
    m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

MeshData box(const glm::vec3& s) {
  MeshData m;
  const glm::vec3 h = s * 0.5f;
  quad(m, {-h.x, -h.y, h.z}, {0, 0, -s.z}, {0, s.y, 0}, {-1, 0, 0});
  quad(m, {h.x, -h.y, -h.z}, {0, 0, s.z}, {0, s.y, 0}, {1, 0, 0});
  quad(m, {-h.x, -h.y, h.z}, {s.x, 0, 0}, {0, 0, -s.z}, {0, -1, 0});
  quad(m, {-h.x, h.y, -h.z}, {s.x, 0, 0}, {0, 0, s.z}, {0, 1, 0});
  quad(m, {-h.x, -h.y, -h.z}, {s.x, 0, 0}, {0, s.y, 0}, {0, 0, -1});
  quad(m, {h.x, -h.y, h.z}, {-s.x, 0, 0}, {0, s.y, 0}, {0, 0, 1});
  return m;
}

// A surface of revolution about +Y through the given profile (radius,
// height) points, bottom to top, with its normals.
void lathe(MeshData& m, const std::vector<glm::vec2>& profile, const std::vector<glm::vec2>& normals, int segments) {
  const auto base = uint32_t(m.vertices.size());
  const int rows = int(profile.size());
  for (int r = 0; r < rows; ++r)
    for (int s = 0; s <= segments; ++s) {
      const float a = 2.0f * kPi * float(s) / float(segments);
      const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
      m.vertices.push_back({dir * profile[r].x + glm::vec3(0, profile[r].y, 0),
                            glm::normalize(dir * normals[r].x + glm::vec3(0, normals[r].y, 0)),
                            {float(s) / float(segments), float(r) / float(std::max(rows - 1, 1))}});
    }
  for (int r = 0; r + 1 < rows; ++r)
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = base + uint32_t(r * (segments + 1) + s), b = a + 1;
      const uint32_t c = a + uint32_t(segments + 1), d = c + 1;
      m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
}

void disc(MeshData& m, float radius, float y, float ny, int segments) {
  const auto centre = uint32_t(m.vertices.size());
  m.vertices.push_back({{0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}});
  for (int s = 0; s <= segments; ++s) {
    const float a = 2.0f * kPi * float(s) / float(segments);
    m.vertices.push_back({{std::cos(a) * radius, y, std::sin(a) * radius},
                          {0, ny, 0},
                          {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
  }
  // Round +Y the ring runs clockwise seen from above.
  for (int s = 0; s < segments; ++s) {
    const uint32_t a = centre + 1 + uint32_t(s), b = a + 1;
    if (ny > 0.0f) m.indices.insert(m.indices.end(), {centre, b, a});
    else m.indices.insert(m.indices.end(), {centre, a, b});
  }
}

// Half-sphere rings from the equator (y0) towards one pole.
void hemisphere(std::vector<glm::vec2>& p, std::vector<glm::vec2>& n, float r, float y0, bool top, int rings) {
  for (int i = 0; i <= rings / 2; ++i) {
    const float a = (top ? 1.0f : -1.0f) * 0.5f * kPi * float(i) / float(rings / 2);
    p.push_back({r * std::cos(a), y0 + r * std::sin(a)});
    n.push_back({std::cos(a), std::sin(a)});
  }
}

MeshData round_shape(PrimitiveKind kind, float r, float h, Roundness detail) {
  MeshData m;
  const int segments = detail.segments, rings = detail.rings;
  std::vector<glm::vec2> p, n;
  switch (kind) {
    case PrimitiveKind::Sphere:
      for (int i = 0; i <= rings; ++i) {
        const float a = -0.5f * kPi + kPi * float(i) / float(rings);
        p.push_back({r * std::cos(a), r * std::sin(a)});
        n.push_back({std::cos(a), std::sin(a)});
      }
      lathe(m, p, n, segments);
      break;
    case PrimitiveKind::Capsule: {
      const float half = std::max(h * 0.5f - r, 0.0f);
      hemisphere(p, n, r, -half, false, rings);
      std::reverse(p.begin(), p.end());
      std::reverse(n.begin(), n.end());
      std::vector<glm::vec2> tp, tn;
      hemisphere(tp, tn, r, half, true, rings);
      p.insert(p.end(), tp.begin(), tp.end());
      n.insert(n.end(), tn.begin(), tn.end());
      lathe(m, p, n, segments);
      break;
    }
    case PrimitiveKind::Cylinder:
      lathe(m, {{r, -h * 0.5f}, {r, h * 0.5f}}, {{1, 0}, {1, 0}}, segments);
      disc(m, r, -h * 0.5f, -1.0f, segments);
      disc(m, r, h * 0.5f, 1.0f, segments);
      break;
    case PrimitiveKind::Cone: {
      const glm::vec2 side = glm::normalize(glm::vec2(h, r));
      lathe(m, {{r, -h * 0.5f}, {0.0f, h * 0.5f}}, {side, side}, segments);
      disc(m, r, -h * 0.5f, -1.0f, segments);
      break;
    }
    default: break;
  }
  return m;
}

}  // namespace

float detail_distance(float distance, const glm::mat4& projection) {
  // projection[1][1] is 1 / tan(half the vertical view); 1 / tan(30 degrees) = 1.732.
  if (projection[2][3] == 0.0f || !(projection[1][1] > 0.0f)) return distance;
  return distance * 1.7320508f / projection[1][1];
}

int pick_detail_level(const DetailLevels& levels, float distance, int previous) {
  if (levels.empty()) return -1;
  // The level by its plain range, and the coarsest one still allowed with
  // every boundary drawn 10 % nearer.
  int plain = 0, loose = 0;
  for (int i = 1; i < int(levels.size()); ++i) {
    if (distance >= levels[size_t(i)].distance) plain = i;
    if (distance >= levels[size_t(i)].distance * 0.9f) loose = i;
  }
  if (previous < 0) return plain;
  return std::clamp(previous, plain, loose);
}

bool primitive_from_name(const std::string& name, PrimitiveKind& out) {
  static const std::pair<const char*, PrimitiveKind> kNames[] = {
      {"box", PrimitiveKind::Box},           {"sphere", PrimitiveKind::Sphere}, {"capsule", PrimitiveKind::Capsule},
      {"cylinder", PrimitiveKind::Cylinder}, {"cone", PrimitiveKind::Cone},     {"plane", PrimitiveKind::Plane}};
  for (auto& [n, k] : kNames)
    if (name == n) {
      out = k;
      return true;
    }
  return false;
}

const char* primitive_name(PrimitiveKind kind) {
  switch (kind) {
    case PrimitiveKind::Box: return "box";
    case PrimitiveKind::Sphere: return "sphere";
    case PrimitiveKind::Capsule: return "capsule";
    case PrimitiveKind::Cylinder: return "cylinder";
    case PrimitiveKind::Cone: return "cone";
    case PrimitiveKind::Plane: return "plane";
  }
  return "box";
}

MeshData make_primitive(PrimitiveKind kind, const PrimitiveSize& size, int detail) {
  const float r = std::max(size.radius, 0.0f);
  const Roundness round = kRoundness[std::clamp(detail, 0, kPrimitiveDetails - 1)];
  switch (kind) {
    case PrimitiveKind::Box: return box(size.size);
    case PrimitiveKind::Plane: {
      MeshData m;
      quad(m, {-size.size.x * 0.5f, 0, -size.size.z * 0.5f}, {0, 0, size.size.z}, {size.size.x, 0, 0}, {0, 1, 0});
      return m;
    }
    case PrimitiveKind::Capsule: return round_shape(kind, r, std::max(size.height, 2.0f * r), round);
    default: return round_shape(kind, r, std::max(size.height, 0.0f), round);
  }
}

namespace {

// The unit size of a kind and the scale from it to `size`; false when no
// positive scale of a unit mesh makes that size.
bool unit_size_of(PrimitiveKind kind, const PrimitiveSize& size, PrimitiveSize& unit, glm::vec3& scale) {
  unit = PrimitiveSize{glm::vec3(1.0f), 1.0f, 1.0f};
  switch (kind) {
    case PrimitiveKind::Box: scale = size.size; break;
    case PrimitiveKind::Plane: scale = {size.size.x, 1.0f, size.size.z}; break;
    case PrimitiveKind::Sphere: scale = glm::vec3(size.radius); break;
    case PrimitiveKind::Capsule:
      // Round ends scale evenly only: one unit capsule per ratio of its
      // end-to-end length to its radius.
      unit.height = std::max(size.height, 2.0f * size.radius) / size.radius;
      scale = glm::vec3(size.radius);
      break;
    case PrimitiveKind::Cylinder:
    case PrimitiveKind::Cone: scale = {size.radius, size.height, size.radius}; break;
  }
  for (int i = 0; i < 3; ++i)
    if (!(scale[i] > 0.0f) || !std::isfinite(scale[i])) return false;
  return std::isfinite(unit.height);
}

std::shared_ptr<const MeshData> unit_primitive(PrimitiveKind kind, const PrimitiveSize& unit, int detail) {
  static std::mutex mutex;
  static std::map<std::tuple<int, int, float>, std::weak_ptr<const MeshData>> cache;
  std::lock_guard lock(mutex);
  std::weak_ptr<const MeshData>& slot = cache[{int(kind), detail, unit.height}];
  if (auto hit = slot.lock()) return hit;
  auto made = std::make_shared<const MeshData>(make_primitive(kind, unit, detail));
  slot = made;
  return made;
}

}  // namespace

PrimitiveMeshes shared_primitive(PrimitiveKind kind, const PrimitiveSize& size) {
  using Key = std::tuple<int, float, float, float, float, float>;
  static std::mutex mutex;
  static std::map<Key, std::weak_ptr<const DetailLevels>> cache;
  // Only the sizes a kind reads tell its meshes apart.
  Key key;
  switch (kind) {
    case PrimitiveKind::Box: key = {int(kind), size.size.x, size.size.y, size.size.z, 0.0f, 0.0f}; break;
    case PrimitiveKind::Plane: key = {int(kind), size.size.x, 0.0f, size.size.z, 0.0f, 0.0f}; break;
    case PrimitiveKind::Sphere: key = {int(kind), 0.0f, 0.0f, 0.0f, size.radius, 0.0f}; break;
    default: key = {int(kind), 0.0f, 0.0f, 0.0f, size.radius, size.height}; break;
  }
  PrimitiveMeshes out;
  PrimitiveSize unit;
  const bool scaled = unit_size_of(kind, size, unit, out.scale);
  if (!scaled) out.scale = glm::vec3(1.0f);
  const int levels = kind == PrimitiveKind::Box || kind == PrimitiveKind::Plane ? 1 : kPrimitiveDetails;
  auto mesh_at = [&](int detail) {
    return scaled ? unit_primitive(kind, unit, detail) : std::make_shared<const MeshData>(make_primitive(kind, size, detail));
  };
  std::lock_guard lock(mutex);
  if ((out.levels = cache[key].lock())) return out;
  auto made = std::make_shared<DetailLevels>();
  made->push_back({0.0f, mesh_at(0)});
  // A level is coarser once the shape's radius on a 720-pixel-high 60
  // degree view falls below kDetailPixels; at that size a 12- or 8-sided
  // outline still reads as round, and the step between levels is a few
  // pixels at most.
  const float radius = BoundingSphere::of(*made->front().mesh, out.scale).radius;
  for (int d = 1; d < levels; ++d) made->push_back({radius * kDetailPixelsFactor / kDetailPixels[d], mesh_at(d)});
  cache[key] = made;
  out.levels = std::move(made);
  return out;
}

std::string make_terrain(int resolution, const std::vector<float>& heights, const glm::vec2& size, float max_height,
                         MeshData& out) {
  out = MeshData{};
  if (resolution < 2) return "resolution " + std::to_string(resolution) + " is below 2";
  const size_t want = size_t(resolution) * size_t(resolution);
  if (heights.size() != want)
    return "resolution " + std::to_string(resolution) + " needs " + std::to_string(want) + " heights, found " +
           std::to_string(heights.size());
  if (!(size.x > 0.0f) || !(size.y > 0.0f)) return "size must be above 0 in X and Z";
  if (!std::isfinite(max_height)) return "max_height is not a finite number";
  for (float h : heights)
    if (!std::isfinite(h)) return "a height is not a finite number";

  const float cells = float(resolution - 1);
  const float dx = size.x / cells, dz = size.y / cells;
  auto at = [&](int x, int z) {
    x = std::clamp(x, 0, resolution - 1);
    z = std::clamp(z, 0, resolution - 1);
    return heights[size_t(z) * size_t(resolution) + size_t(x)] * max_height;
  };
  out.vertices.reserve(want);
  for (int z = 0; z < resolution; ++z)
    for (int x = 0; x < resolution; ++x) {
      // Central differences give smooth shading across cells.
      const glm::vec3 n = glm::normalize(glm::vec3((at(x - 1, z) - at(x + 1, z)) / (2.0f * dx), 1.0f,
                                                   (at(x, z - 1) - at(x, z + 1)) / (2.0f * dz)));
      out.vertices.push_back({{float(x) * dx, at(x, z), float(z) * dz}, n, {float(x) / cells, float(z) / cells}});
    }
  out.indices.reserve(size_t(resolution - 1) * size_t(resolution - 1) * 6);
  // Blocks of cells, each one cluster: what a camera sees of the ground is
  // drawn, not the whole field round the hunter.
  constexpr int kBlock = 8;
  for (int bz = 0; bz + 1 < resolution; bz += kBlock)
    for (int bx = 0; bx + 1 < resolution; bx += kBlock) {
      MeshCluster c;
      c.first_index = uint32_t(out.indices.size());
      const int z_end = std::min(bz + kBlock, resolution - 1), x_end = std::min(bx + kBlock, resolution - 1);
      glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
      for (int z = bz; z <= z_end; ++z)
        for (int x = bx; x <= x_end; ++x) {
          lo = glm::min(lo, out.vertices[size_t(z) * size_t(resolution) + size_t(x)].position);
          hi = glm::max(hi, out.vertices[size_t(z) * size_t(resolution) + size_t(x)].position);
        }
      for (int z = bz; z < z_end; ++z)
        for (int x = bx; x < x_end; ++x) {
          const auto i00 = uint32_t(z * resolution + x), i10 = i00 + 1;
          const auto i01 = i00 + uint32_t(resolution), i11 = i01 + 1;
          // Split along (x+1, z)-(x, z+1), as the collider does.
          out.indices.insert(out.indices.end(), {i00, i01, i10, i10, i01, i11});
        }
      c.index_count = uint32_t(out.indices.size()) - c.first_index;
      c.centre = (lo + hi) * 0.5f;
      c.radius = glm::length(hi - lo) * 0.5f;
      out.clusters.push_back(c);
    }
  return {};
}

void append_piece(MeshData& into, const MeshData& piece, const glm::mat4& placement, int bone) {
  const auto base = uint32_t(into.vertices.size());
  const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(placement)));
  for (MeshVertex v : piece.vertices) {
    v.position = glm::vec3(placement * glm::vec4(v.position, 1.0f));
    v.normal = glm::normalize(normal_matrix * v.normal);
    v.bone = float(bone);
    into.vertices.push_back(v);
  }
  for (uint32_t i : piece.indices) into.indices.push_back(base + i);
}

}  // namespace hs
