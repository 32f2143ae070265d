// Shader headers per target; the bodies come from the embedded files.
#include "platform/render/shader_sources.h"

namespace hs {

std::string_view shader_body(std::string_view name) {
  for (const ShaderSource& s : shader_sources())
    if (s.name == name) return s.body;
  return {};
}

std::string_view shader_header(ShaderTarget target) {
  if (target == ShaderTarget::DesktopGl33) return "#version 330 core\n";
  return "#version 300 es\n"
         "precision highp float;\n"
         "precision highp int;\n"
         "precision highp sampler2D;\n"
         "precision highp samplerCube;\n";
}

std::string shader_text(std::string_view name, ShaderTarget target) {
  std::string out(shader_header(target));
  out += shader_body(name);
  return out;
}

}  // namespace hs
