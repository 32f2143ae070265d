// Material parsing, code-made pictures, and material fields.
#include "platform/render/material.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/json_text.h"
#include "platform/render/image_file.h"
#include "platform/render/material_library.h"
#include "platform/render/renderer.h"

namespace hs {

namespace {

using Json = nlohmann::json;

uint8_t to_byte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Components are stored as they are read and are not limited to 0..1. If a later one is not a
// number, the earlier ones have already replaced those in `out`.
std::string read_colour(const Json& j, const char* key, glm::vec4& out) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return std::string(key) + ": expected 3 or 4 numbers";
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return std::string(key) + ": expected 3 or 4 numbers";
    out[int(i)] = j[i].get<float>();
  }
  // Three numbers mean opaque, whatever alpha `out` held before: [1, 0, 0] gives (1, 0, 0, 1).
  if (j.size() == 3) out.a = 1.0f;
  return {};
}

// Borrows read_colour through a four-component copy, so a fourth number is accepted and dropped.
// The copy starts from `out`, which keeps its old components where an error stopped the reading.
std::string read_rgb(const Json& j, const char* key, glm::vec3& out) {
  glm::vec4 c(out, 1.0f);
  std::string err = read_colour(j, key, c);
  out = glm::vec3(c);
  return err;
}

// A content-relative path; absolute paths and climbs out of the folder are
// refused so that a material only ever reads the game's own files.
std::string content_file(const Json& j, const std::filesystem::path& root, std::filesystem::path& out) {
  if (!j.is_string()) return "expected a file name";
  // Normalising first folds inner climbs to the front, so looking at the first element is enough:
  // "a/../../b.png" becomes "../b.png" and is refused, while "a/../b.png" becomes "b.png" and
  // passes.
  const std::filesystem::path rel = std::filesystem::path(j.get<std::string>()).lexically_normal();
  // The empty test must stay ahead of `*rel.begin()`, since an empty path has no first element to
  // read.
  if (rel.empty() || rel.is_absolute() || *rel.begin() == "..")
    return "\"" + j.get<std::string>() + "\" is not a file inside the content folder";
  out = root / rel;
  return {};
}

// Takes either {"checker": {...}} or a file name. An object without "checker" falls through to
// content_file, which answers that it expected a file name. `out` is replaced only on success.
std::string read_picture(const Json& j, const std::filesystem::path& root, std::shared_ptr<const ScreenImage>& out) {
  if (j.is_object() && j.contains("checker")) {
    const Json& c = j["checker"];
    glm::vec4 a(1.0f), b(0.0f, 0.0f, 0.0f, 1.0f);
    if (c.contains("a"))
      if (auto e = read_colour(c["a"], "a", a); !e.empty()) return e;
    if (c.contains("b"))
      if (auto e = read_colour(c["b"], "b", b); !e.empty()) return e;
    const int cells = c.value("cells", 8);
    if (cells < 1 || cells > 1024) return "checker cells must be 1 to 1024";
    out = make_checker_image(a, b, cells);
    return {};
  }
  std::filesystem::path file;
  if (auto e = content_file(j, root, file); !e.empty()) return e;
  // The picture is decoded into an image of its own and handed over as const afterwards, so a
  // failed read leaves the caller's pointer as it was.
  auto img = std::make_shared<ScreenImage>();
  if (auto e = read_image(file, *img); !e.empty()) return e;
  out = std::move(img);
  return {};
}

// Shared by the sky and the gradient cube. A key that is left out keeps the colour the caller
// passed in, so the caller's values serve as defaults.
std::string read_gradient(const Json& j, glm::vec3& top, glm::vec3& horizon, glm::vec3& bottom) {
  for (auto& [key, value] : j.items()) {
    std::string e;
    if (key == "top") e = read_rgb(value, "top", top);
    else if (key == "horizon") e = read_rgb(value, "horizon", horizon);
    else if (key == "bottom") e = read_rgb(value, "bottom", bottom);
    else e = "unknown key \"" + key + "\" (expected top, horizon, bottom)";
    if (!e.empty()) return e;
  }
  return {};
}

// "faces" decides the form: with it, other keys are not looked at; without it, each key must
// belong to the gradient. An empty object is valid and gives the default gradient. A face goes
// through read_picture, so it may be a checker as well as a file.
std::string read_cube(const Json& j, const std::filesystem::path& root, std::shared_ptr<const CubeImage>& out) {
  if (!j.is_object()) return "expected {\"faces\": [6 files]} or a gradient {\"top\", \"horizon\", \"bottom\"}";
  if (j.contains("faces")) {
    const Json& f = j["faces"];
    if (!f.is_array() || f.size() != 6) return "faces: expected 6 files (+X, -X, +Y, -Y, +Z, -Z)";
    auto cube = std::make_shared<CubeImage>();
    for (size_t i = 0; i < 6; ++i) {
      std::shared_ptr<const ScreenImage> img;
      if (auto e = read_picture(f[i], root, img); !e.empty()) return "face " + std::to_string(i) + ": " + e;
      if (img->width != img->height) return "face " + std::to_string(i) + " is not square";
      // Face 0 sets the size for the rest. It is already stored when i is 1 or more, and the `i >
      // 0` test keeps the first pass from following a null pointer.
      if (i > 0 && img->width != cube->faces[0]->width) return "face " + std::to_string(i) + " differs in size";
      cube->faces[i] = std::move(img);
    }
    out = std::move(cube);
    return {};
  }
  glm::vec3 top(0.3f, 0.5f, 0.9f), horizon(0.8f), bottom(0.3f);
  if (auto e = read_gradient(j, top, horizon, bottom); !e.empty()) return e;
  out = make_gradient_cube(top, horizon, bottom);
  return {};
}

// An object of colours and numbers, each key known; an error text or "".
std::string read_keys(const Json& j, std::initializer_list<std::pair<const char*, glm::vec3*>> colours,
                      std::initializer_list<std::pair<const char*, float*>> numbers) {
  // Goes by the keys present in the JSON, not by the tables, so an absent key leaves its target
  // alone. Values are written through the pointers at once; an error does not undo the keys read
  // before it.
  for (auto& [key, value] : j.items()) {
    bool known = false;
    for (auto& [name, out] : colours)
      if (key == name) {
        known = true;
        if (auto e = read_rgb(value, name, *out); !e.empty()) return e;
      }
    for (auto& [name, out] : numbers)
      if (key == name) {
        known = true;
        if (!value.is_number()) return std::string(name) + ": expected a number";
        *out = value.get<float>();
      }
    if (!known) return "unknown key \"" + key + "\"";
  }
  return {};
}

// The direction is read here and the colours by read_keys. `has_light` is set last, so it is not
// switched on by a light that fails.
std::string read_light(const Json& j, Material& m) {
  if (!j.is_object()) return "expected an object";
  Material::Light& l = m.light;
  for (auto& [key, value] : j.items())
    if (key == "sun_direction") {
      if (!value.is_array() || value.size() != 3) return "sun_direction: expected 3 numbers";
      for (int i = 0; i < 3; ++i) {
        if (!value[size_t(i)].is_number()) return "sun_direction: expected 3 numbers";
        l.sun_direction[i] = value[size_t(i)].get<float>();
      }
    }
  // read_keys would report "sun_direction" as unknown, so it gets a copy without that key. The
  // copy is needed because `j` is const.
  Json rest = j;
  rest.erase("sun_direction");
  if (auto e = read_keys(rest, {{"sun_color", &l.sun_color}, {"ambient", &l.ambient},
                               {"ground_ambient", &l.ground_ambient}, {"rim", &l.rim}}, {});
      !e.empty())
    return e;
  // Tested on the merged value, so it also covers a direction the JSON did not give. A zero vector
  // has no direction and cannot be normalised.
  if (glm::length(l.sun_direction) <= 0.0f) return "sun_direction: must not be zero";
  m.has_light = true;
  return {};
}

std::string read_ground(const Json& j, Material& m) {
  if (!j.is_object()) return "expected an object";
  Material::Ground& g = m.ground_colors;
  if (auto e = read_keys(j, {{"plain", &g.plain}, {"patches", &g.patches}, {"slopes", &g.slopes}, {"high", &g.high}},
                         {{"patch_scale", &g.patch_scale},
                          {"rock_from", &g.rock_from}, {"rock_full", &g.rock_full}, {"high_from", &g.high_from},
                          {"high_full", &g.high_full}});
      !e.empty())
    return e;
  // The comparison uses the merged values, so setting only "rock_from" can fail against the
  // "rock_full" already in `m`. Equal ends are refused too: a band from 0.5 to 0.5 would have no
  // width to blend over.
  if (g.rock_full <= g.rock_from || g.high_full <= g.high_from) return "each band must end above where it starts";
  m.ground = true;
  return {};
}

// Fills `m` key by key and stops at the first error, with earlier keys already applied; keys not
// given keep what `m` held. nlohmann's default object is sorted by key, so with two bad keys the
// alphabetically first is the one reported.
std::string parse(const Json& j, const std::filesystem::path& root, Material& m) {
  if (!j.is_object()) return "a material is a JSON object";
  for (auto& [key, value] : j.items()) {
    std::string e;
    if (key == "color") e = read_colour(value, "color", m.color);
    else if (key == "tint") e = read_colour(value, "tint", m.tint);
    else if (key == "emission") e = read_rgb(value, "emission", m.emission);
    else if (key == "unlit") {
      if (!value.is_boolean()) e = "unlit: expected true or false";
      else m.unlit = value.get<bool>();
    } else if (key == "double_sided") {
      if (!value.is_boolean()) e = "double_sided: expected true or false";
      else m.double_sided = value.get<bool>();
    } else if (key == "texture") {
      // Each level puts its own name in front of the text from below, so a bad checker colour
      // reads "texture: a: expected 3 or 4 numbers".
      e = read_picture(value, root, m.texture);
      if (!e.empty()) e = "texture: " + e;
    } else if (key == "reflection") {
      e = read_cube(value, root, m.reflection);
      if (!e.empty()) e = "reflection: " + e;
    } else if (key == "reflectivity") {
      if (!value.is_number()) e = "reflectivity: expected a number";
      else m.reflectivity = value.get<float>();
    } else if (key == "sky") {
      e = value.is_object() ? read_gradient(value, m.sky_top, m.sky_horizon, m.sky_bottom) : "expected an object";
      if (!e.empty()) e = "sky: " + e;
    } else if (key == "light") {
      e = read_light(value, m);
      if (!e.empty()) e = "light: " + e;
    } else if (key == "ground") {
      e = read_ground(value, m);
      if (!e.empty()) e = "ground: " + e;
    } else if (key == "water") {
      // The key's presence turns water on, so "water": {} is enough and keeps the `water_deep`
      // that `m` already has.
      m.water = true;
      e = value.is_object() ? read_keys(value, {{"deep", &m.water_deep}}, {}) : "expected an object";
      if (!e.empty()) e = "water: " + e;
    } else {
      e = "unknown key \"" + key + "\"";
    }
    if (!e.empty()) return e;
  }
  return {};
}

}  // namespace

// Colours each texel by the height of its direction alone, so neighbouring faces agree along their
// shared edges. The face order is +X, -X, +Y, -Y, +Z, -Z, the same as read_cube expects for files.
std::shared_ptr<const CubeImage> make_gradient_cube(const glm::vec3& top, const glm::vec3& horizon,
                                                    const glm::vec3& bottom, int face_size) {
  auto cube = std::make_shared<CubeImage>();
  const int n = std::max(face_size, 1);
  for (int f = 0; f < 6; ++f) {
    auto img = std::make_shared<ScreenImage>();
    img->width = img->height = n;
    img->pixels.resize(size_t(n) * size_t(n) * 4);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // The direction through this texel, by the usual cube-map face layout.
        const float s = 2.0f * (float(x) + 0.5f) / float(n) - 1.0f, t = 2.0f * (float(y) + 0.5f) / float(n) - 1.0f;
        // `s` and `t` are taken at texel centres: with n = 4 they run -0.75, -0.25, 0.25, 0.75 and
        // do not reach the face's edge at 1.
        glm::vec3 d;
        switch (f) {
          case 0: d = {1, -t, -s}; break;
          case 1: d = {-1, -t, s}; break;
          case 2: d = {s, 1, t}; break;
          case 3: d = {s, -1, -t}; break;
          case 4: d = {s, -t, 1}; break;
          default: d = {-s, -t, -1}; break;
        }
        // Without normalising, y would be 1 over the whole +Y face and paint it flat; normalised,
        // it falls from near 1 in the middle to about 0.58 towards the corners.
        const float up = glm::normalize(d).y;
        // The square root moves the colour away from the horizon quickly: at up = 0.25 the blend
        // is already half way. Both branches give exactly `horizon` at 0, so they meet without a
        // step.
        const glm::vec3 c = up >= 0 ? glm::mix(horizon, top, std::sqrt(up)) : glm::mix(horizon, bottom, std::sqrt(-up));
        uint8_t* p = &img->pixels[(size_t(y) * size_t(n) + size_t(x)) * 4];
        p[0] = to_byte(c.r);
        p[1] = to_byte(c.g);
        p[2] = to_byte(c.b);
        p[3] = 255;
      }
    cube->faces[size_t(f)] = std::move(img);
  }
  return cube;
}

// Builds value noise that tiles: the lattice repeats after a whole number of cells across the
// picture, so opposite edges join. Fixed seeds make the result the same on each call.
std::shared_ptr<const ScreenImage> make_noise_image(int size) {
  auto img = std::make_shared<ScreenImage>();
  const int n = std::max(size, 16);
  img->width = img->height = n;
  img->pixels.resize(size_t(n) * size_t(n) * 4);
  // A lattice value in 0..1 that repeats every `period` cells.
  auto lattice = [](int x, int y, int period, uint32_t seed) {
    // The double remainder brings negatives into range too: with period 4, -1 maps to 3, and 4
    // maps to 0, which is what closes the seam. The products may overflow, which is well defined
    // for unsigned numbers.
    uint32_t h = uint32_t((x % period + period) % period) * 73856093u ^ uint32_t((y % period + period) % period) * 19349663u ^
                 seed * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xffffu) / 65535.0f;
  };
  auto noise = [&](float u, float v, int period, uint32_t seed) {
    const float x = u * float(period), y = v * float(period);
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    // Smoothstep eases the blend so its slope is zero at the cell borders and no creases show
    // there: 0.25 becomes 0.15625, while 0, 0.5 and 1 stay put.
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    const float a = lattice(x0, y0, period, seed), b = lattice(x0 + 1, y0, period, seed);
    const float c = lattice(x0, y0 + 1, period, seed), d = lattice(x0 + 1, y0 + 1, period, seed);
    return (a + (b - a) * fx) * (1.0f - fy) + (c + (d - c) * fx) * fy;
  };
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float u = (float(x) + 0.5f) / float(n), v = (float(y) + 0.5f) / float(n);
      uint8_t* p = &img->pixels[(size_t(y) * size_t(n) + size_t(x)) * 4];
      // Two octaves each, so that no channel shows its lattice.
      p[0] = to_byte(0.65f * noise(u, v, 4, 1) + 0.35f * noise(u, v, 8, 2));
      // The weights add up to 1, which keeps the sum in 0..1. Each call has its own seed, so the
      // channels do not repeat one another's pattern.
      p[1] = to_byte(0.65f * noise(u, v, 8, 3) + 0.35f * noise(u, v, 16, 4));
      p[2] = to_byte(0.65f * noise(u, v, 16, 5) + 0.35f * noise(u, v, 32, 6));
      p[3] = 255;
    }
  return img;
}

std::shared_ptr<const ScreenImage> make_checker_image(const glm::vec4& a, const glm::vec4& b, int cells, int size) {
  auto img = std::make_shared<ScreenImage>();
  img->width = img->height = size;
  img->pixels.resize(size_t(size) * size_t(size) * 4);
  // Whole texels per cell, at least 1 to keep the divisions below valid. A remainder shows as an
  // extra partial cell: size 100 with 8 cells gives 12 texels each and a strip of 4 left over.
  const int cell = std::max(size / std::max(cells, 1), 1);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // The top left cell is `a`. With 8-texel cells, x = 9, y = 0 gives 1 + 0, which is odd, so
      // `b`.
      const glm::vec4& c = ((x / cell + y / cell) % 2) ? b : a;
      uint8_t* p = &img->pixels[(size_t(y) * size_t(size) + size_t(x)) * 4];
      for (int i = 0; i < 4; ++i) p[i] = to_byte(c[i]);
    }
  return img;
}

// `out` is filled in place, so it should arrive holding the wanted defaults, and its contents
// should not be used after an error.
std::string material_from_text(const std::string& text, const std::filesystem::path& content_root, Material& out) {
  Json j;
  if (std::string e = parse_json(text, j); !e.empty()) return "not valid JSON: " + e;
  return parse(j, content_root, out);
}

std::string material_from_field(const FieldValue& value, const std::filesystem::path& content_root, Material& out) {
  return parse(value.json(), content_root, out);
}

std::string cube_from_field(const FieldValue& value, const std::filesystem::path& content_root,
                            std::shared_ptr<const CubeImage>& out) {
  return read_cube(value.json(), content_root, out);
}

// A material found once is kept in the reference and returned directly afterwards. A failed lookup
// is not remembered, so the next call tries again.
std::shared_ptr<Material> MaterialRef::resolve(Engine& engine, std::string* error) {
  // An inline material has no name and returns here. So does an empty reference, with null;
  // neither touches `*error`.
  if (material || name.empty()) return material;
  std::string err;
  if (Renderer* r = engine.service<Renderer>()) {
    material = r->materials().get(name);
    // The text is fetched only when first_report says so, so a null result can come with an empty
    // error.
    if (!material && r->materials().first_report(name)) err = r->materials().error_for(name);
  } else {
    material = MaterialLibrary::load(engine.content_root(), name, err);
  }
  // Written on success as well, which clears a text left from an earlier call.
  if (error) *error = err;
  return material;
}

// A name is only stored, and looked up later by resolve; an inline object is parsed right here, so
// its errors surface while reading. Resetting `out` first means null, or a failed read, leaves an
// empty reference.
std::string FieldCodec<MaterialRef>::read(const FieldValue& j, MaterialRef& out, FieldReader& r) {
  out = MaterialRef{};
  if (j.is_null()) return {};
  if (j.is_string()) {
    out.name = j.as_string();
    return {};
  }
  if (!j.is_object()) return "expected a material name or an inline material, found " + j.type_name();
  auto m = std::make_shared<Material>();
  std::string err = material_from_field(j, r.content_root(), *m);
  if (!err.empty()) return "inline material: " + err;
  out.material = std::move(m);
  return {};
}

}  // namespace hs
