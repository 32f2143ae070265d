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

std::string read_colour(const Json& j, const char* key, glm::vec4& out) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return std::string(key) + ": expected 3 or 4 numbers";
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return std::string(key) + ": expected 3 or 4 numbers";
    out[int(i)] = j[i].get<float>();
  }
  if (j.size() == 3) out.a = 1.0f;
  return {};
}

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
  const std::filesystem::path rel = std::filesystem::path(j.get<std::string>()).lexically_normal();
  if (rel.empty() || rel.is_absolute() || *rel.begin() == "..")
    return "\"" + j.get<std::string>() + "\" is not a file inside the content folder";
  out = root / rel;
  return {};
}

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
  auto img = std::make_shared<ScreenImage>();
  if (auto e = read_image(file, *img); !e.empty()) return e;
  out = std::move(img);
  return {};
}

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
    } else {
      e = "unknown key \"" + key + "\"";
    }
    if (!e.empty()) return e;
  }
  return {};
}

}  // namespace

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
        glm::vec3 d;
        switch (f) {
          case 0: d = {1, -t, -s}; break;
          case 1: d = {-1, -t, s}; break;
          case 2: d = {s, 1, t}; break;
          case 3: d = {s, -1, -t}; break;
          case 4: d = {s, -t, 1}; break;
          default: d = {-s, -t, -1}; break;
        }
        const float up = glm::normalize(d).y;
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

std::shared_ptr<const ScreenImage> make_checker_image(const glm::vec4& a, const glm::vec4& b, int cells, int size) {
  auto img = std::make_shared<ScreenImage>();
  img->width = img->height = size;
  img->pixels.resize(size_t(size) * size_t(size) * 4);
  const int cell = std::max(size / std::max(cells, 1), 1);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const glm::vec4& c = ((x / cell + y / cell) % 2) ? b : a;
      uint8_t* p = &img->pixels[(size_t(y) * size_t(size) + size_t(x)) * 4];
      for (int i = 0; i < 4; ++i) p[i] = to_byte(c[i]);
    }
  return img;
}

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

std::shared_ptr<Material> MaterialRef::resolve(Engine& engine, std::string* error) {
  if (material || name.empty()) return material;
  std::string err;
  if (Renderer* r = engine.service<Renderer>()) {
    material = r->materials().get(name);
    if (!material && r->materials().first_report(name)) err = r->materials().error_for(name);
  } else {
    material = MaterialLibrary::load(engine.content_root(), name, err);
  }
  if (error) *error = err;
  return material;
}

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
