// Material: how a mesh's surface looks. Materials are shared assets: many
// drawing components point at one, and a change to it (a new reflection
// map, say) shows on all of them. A drawing component swaps its material
// by pointing at another one.
//
// Authored as JSON, in content/materials/<name>.json or inline in a scene
// field (every key optional; colours are 3 or 4 numbers in 0..1):
//   {"color": [1, 0, 0, 1], "tint": [1, 1, 1, 1], "emission": [0, 0, 0],
//    "unlit": false, "double_sided": false, "texture": "textures/bark.png",
//    "reflection": {"faces": ["px.png", "nx.png", "py.png", "ny.png", "pz.png", "nz.png"]},
//    "reflectivity": 0.5,
//    "sky": {"top": [..], "horizon": [..], "bottom": [..]},
//    "light": {"sun_direction": [x, y, z], "sun_color": [..], "ambient": [..],
//              "ground_ambient": [..], "rim": [..]},
//    "ground": {"plain": [..], "patches": [..], "slopes": [..], "high": [..],
//               "patch_scale": 0.02, "rock_from": 0.25,
//               "rock_full": 0.5, "high_from": 14, "high_full": 30},
//    "water": {"deep": [..]}}
// `texture` may also be {"checker": {"a": [..], "b": [..], "cells": 8}};
// `reflection` may be a gradient {"top", "horizon", "bottom"} instead of
// faces. File paths are relative to the content folder and stay inside it.
// As a sky, a material shows its reflection cube map when it has one, else
// its sky gradient; a sky with "light" brings its own sun and ambient to the
// scene it is the sky of (an environment's sky lights its land). "ground"
// colours a terrain by noise, slope and height over the material's colour;
// "water" darkens a pond towards its middle.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/class_registry.h"
#include "platform/render/frame_draw_data.h"

namespace hs {

class Engine;

// Six square faces in the order +X, -X, +Y, -Y, +Z, -Z.
struct CubeImage {
  std::array<std::shared_ptr<const ScreenImage>, 6> faces;
  uint32_t version = 0;
};

struct Material {
  std::string name;  // the library name; empty for inline and code-made ones
  glm::vec4 color{1.0f};
  glm::vec4 tint{1.0f};
  glm::vec3 emission{0.0f};
  bool unlit = false;
  // Both faces drawn: thin things seen from either side (leaves, signs,
  // planes). Others show their front faces only.
  bool double_sided = false;
  std::shared_ptr<const ScreenImage> texture;
  std::shared_ptr<const CubeImage> reflection;
  float reflectivity = 0.0f;
  glm::vec3 sky_top{0.25f, 0.45f, 0.8f};
  glm::vec3 sky_horizon{0.75f, 0.8f, 0.85f};
  glm::vec3 sky_bottom{0.35f, 0.33f, 0.3f};

  // The light a sky brings (see above).
  struct Light {
    glm::vec3 sun_direction{-0.3f, -1.0f, 0.45f};
    glm::vec3 sun_color{0.85f};
    glm::vec3 ambient{0.45f};
    glm::vec3 ground_ambient{0.45f};
    glm::vec3 rim{0.0f};
    bool operator==(const Light&) const = default;
  };
  bool has_light = false;
  Light light;

  // Terrain colours (see above).
  struct Ground {
    glm::vec3 plain{1.0f}, patches{1.0f}, slopes{1.0f}, high{1.0f};
    float patch_scale = 0.02f;  // noise tiles a metre of ground
    float rock_from = 0.25f, rock_full = 0.5f;
    float high_from = 1e4f, high_full = 2e4f;
    bool operator==(const Ground&) const = default;
  };
  bool ground = false;
  Ground ground_colors;

  bool water = false;
  glm::vec3 water_deep{0.02f, 0.06f, 0.08f};

  bool transparent() const { return color.a * tint.a < 1.0f; }
};

// A cube map of a vertical gradient (sky-like), made in code.
std::shared_ptr<const CubeImage> make_gradient_cube(const glm::vec3& top, const glm::vec3& horizon,
                                                    const glm::vec3& bottom, int face_size = 32);
// A square of tiling value noise, made in code: red, green and blue each
// hold the noise at a finer scale than the one before (4, 8 and 16 cells
// across), so that one picture serves broad patches and fine grain.
std::shared_ptr<const ScreenImage> make_noise_image(int size);
// A checker picture, made in code.
std::shared_ptr<const ScreenImage> make_checker_image(const glm::vec4& a, const glm::vec4& b, int cells,
                                                      int size = 64);

// Parses a material from JSON text (a file's contents) or an authored
// value. Returns an error text, or "" with `out` filled.
std::string material_from_text(const std::string& text, const std::filesystem::path& content_root, Material& out);
std::string material_from_field(const FieldValue& value, const std::filesystem::path& content_root, Material& out);

// A scene field that names a material of the library or defines one inline.
struct MaterialRef {
  std::string name;
  std::shared_ptr<Material> material;

  bool empty() const { return name.empty() && !material; }
  // The material, looked up by name (in the renderer's library, else read
  // from the content folder) on first use. Null when the name finds none,
  // with `error` set the first time that name fails (empty after that, so
  // the fault is told once, not once per object).
  std::shared_ptr<Material> resolve(Engine& engine, std::string* error = nullptr);
  bool operator==(const MaterialRef&) const = default;
};

// A cube map authored in a scene field (a scope's reflection per
// environment): {"faces": [6 files]} or a gradient {"top", "horizon",
// "bottom"}, as in a material's "reflection".
std::string cube_from_field(const FieldValue& value, const std::filesystem::path& content_root,
                            std::shared_ptr<const CubeImage>& out);

template <>
struct FieldCodec<std::shared_ptr<const CubeImage>> {
  static std::string read(const FieldValue& j, std::shared_ptr<const CubeImage>& out, FieldReader& r) {
    if (j.is_null()) {
      out.reset();
      return {};
    }
    return cube_from_field(j, r.content_root(), out);
  }
  static void remap(std::shared_ptr<const CubeImage>&, const RefRemap&) {}
};

template <>
struct FieldCodec<MaterialRef> {
  static std::string read(const FieldValue& j, MaterialRef& out, FieldReader& r);
  static void remap(MaterialRef&, const RefRemap&) {}
};

}  // namespace hs
