// The renderer's shaders. Each shader body is written once, in the subset
// that both desktop GLSL 3.30 core and GLSL ES 3.00 accept; the header for
// a target (version line, precisions) is prepended when it is compiled.
// The bodies are the files under platform/render/shaders, embedded at
// build time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hs {

struct ShaderSource {
  std::string_view name;  // file name, e.g. "mesh.frag"
  std::string_view body;
};

enum class ShaderTarget { DesktopGl33, Es30 };

// Every embedded shader, in file-name order.
const std::vector<ShaderSource>& shader_sources();
// The body of the named shader; empty when there is none.
std::string_view shader_body(std::string_view name);
// The version line and precision statements of a target.
std::string_view shader_header(ShaderTarget target);
// Header, `#define` lines for `defines` (names), then the body, ready to
// compile for the target.
std::string shader_text(std::string_view name, ShaderTarget target, const std::vector<std::string_view>& defines = {});

// The features a scene mesh is drawn with; each variant of mesh.vert and
// mesh.frag is compiled with the names of its features defined.
enum MeshFeature : uint32_t {
  kMeshSkinned = 1u << 0,
  kMeshTexture = 1u << 1,
  kMeshReflection = 1u << 2,
  kMeshUnlit = 1u << 3,
  kMeshFog = 1u << 4,
  kMeshVertexFog = 1u << 5,  // with kMeshFog only
  kMeshShadow = 1u << 6,
  kMeshGround = 1u << 7,
  kMeshWater = 1u << 8,
  kMeshShadowSoft = 1u << 9,  // with kMeshShadow only
};
constexpr uint32_t kMeshFeatureVariants = 1u << 10;
std::vector<std::string_view> mesh_feature_names(uint32_t features);

// What the screen quads of one draw need of screen.frag; each variant is
// compiled with the names of its features defined.
enum ScreenFeature : uint32_t {
  kScreenImage = 1u << 0,
  kScreenShapes = 1u << 1,
  kScreenFill = 1u << 2,    // horizontal and vertical
  kScreenRadial = 1u << 3,  // radial fill
  kScreenClip = 1u << 4,
};
constexpr uint32_t kScreenFeatureVariants = 1u << 5;
std::vector<std::string_view> screen_feature_names(uint32_t features);

// What one draw of effect.frag shows: a shape in the low bits (the sprite
// kinds in EffectSprite's order, then the trail) and whether it is in fog;
// each variant is compiled with the names of its features defined.
enum EffectFeature : uint32_t {
  kEffectShapeMask = 7u,
  kEffectTrail = 4u,  // shapes 0 to 3 are EffectSprite's
  kEffectFog = 1u << 3,
};
constexpr uint32_t kEffectShapes = 5;
std::vector<std::string_view> effect_feature_names(uint32_t features);

}  // namespace hs
