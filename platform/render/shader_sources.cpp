// Shader headers per target; the bodies come from the embedded files.
#include "platform/render/shader_sources.h"

#include <algorithm>
#include <utility>

namespace hs {

// An unknown name gives an empty view and no error, so shader_text would then return just the
// header and defines.
std::string_view shader_body(std::string_view name) {
  for (const ShaderSource& s : shader_sources())
    if (s.name == name) return s.body;
  return {};
}

// The version directive must open the shader text. The ES header also sets precisions, because
// GLSL ES has no default for floats in fragment shaders or for shadow samplers.
std::string_view shader_header(ShaderTarget target) {
  if (target == ShaderTarget::DesktopGl33) return "#version 330 core\n";
  return "#version 300 es\n"
         "precision highp float;\n"
         "precision highp int;\n"
         "precision highp sampler2D;\n"
         "precision highp samplerCube;\n"
         "precision highp sampler2DShadow;\n";
}

// Defines go after the version line and before the body whose conditionals test them. With "FOG"
// on desktop the text is the version line, then "#define FOG 1", then the body.
std::string shader_text(std::string_view name, ShaderTarget target, const std::vector<std::string_view>& defines) {
  std::string out(shader_header(target));
  for (std::string_view d : defines) {
    out += "#define ";
    out += d;
    out += " 1\n";
  }
  out += shader_body(name);
  return out;
}

// Names come out in table order, whatever the bits' values: fog and skinned together give SKINNED,
// FOG. The views point at string literals, so they outlive the call. A bit without a row here is
// silently ignored.
std::vector<std::string_view> mesh_feature_names(uint32_t features) {
  static constexpr std::pair<MeshFeature, std::string_view> kNames[] = {
      {kMeshSkinned, "SKINNED"}, {kMeshTexture, "TEXTURE"}, {kMeshReflection, "REFLECTION"},
      {kMeshUnlit, "UNLIT"},     {kMeshFog, "FOG"},         {kMeshVertexFog, "VERTEX_FOG"},
      {kMeshShadow, "SHADOW"},   {kMeshGround, "GROUND"},   {kMeshWater, "WATER"},
      {kMeshShadowSoft, "SHADOW_SOFT"}};
  std::vector<std::string_view> out;
  for (auto& [bit, name] : kNames)
    if (features & bit) out.push_back(name);
  return out;
}

// Works like mesh_feature_names; with no bits set the list is empty.
std::vector<std::string_view> screen_feature_names(uint32_t features) {
  static constexpr std::pair<ScreenFeature, std::string_view> kNames[] = {{kScreenImage, "IMAGE"},
                                                                          {kScreenShapes, "SHAPES"},
                                                                          {kScreenFill, "FILL"},
                                                                          {kScreenRadial, "RADIAL"},
                                                                          {kScreenClip, "CLIP"}};
  std::vector<std::string_view> out;
  for (auto& [bit, name] : kNames)
    if (features & bit) out.push_back(name);
  return out;
}

// The shape is a number held in the masked bits, not a flag each, so exactly one shape name comes
// first. Shape 0 with fog gives DOT, FOG. Numbers above kEffectTrail are capped to it, which keeps
// the index within kShapes.
std::vector<std::string_view> effect_feature_names(uint32_t features) {
  static constexpr std::string_view kShapes[kEffectShapes] = {"DOT", "STREAK", "FLAKE", "SMOKE", "TRAIL"};
  std::vector<std::string_view> out{kShapes[std::min<uint32_t>(features & kEffectShapeMask, kEffectTrail)]};
  if (features & kEffectFog) out.push_back("FOG");
  return out;
}

}  // namespace hs
