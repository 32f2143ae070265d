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
// Header plus body, ready to compile for the target.
std::string shader_text(std::string_view name, ShaderTarget target);

}  // namespace hs
