// Scene meshes. The model matrix comes per instance so that repeated meshes
// with one material go in one draw; skinned meshes add a bone per vertex.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in float a_bone;
layout(location = 4) in mat4 a_model;

uniform mat4 u_view_proj;
uniform int u_skinned;
uniform mat4 u_bones[64];

out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;

void main() {
  mat4 model = a_model;
  if (u_skinned != 0) model = a_model * u_bones[int(a_bone + 0.5)];
  vec4 world = model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = transpose(inverse(mat3(model))) * a_normal;
  v_uv = a_uv;
  gl_Position = u_view_proj * world;
}
