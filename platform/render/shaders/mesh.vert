// Scene meshes. The model matrix comes per instance so that repeated meshes
// with one material go in one draw; skinned meshes add a bone per vertex.
// Compiled per material's features (see mesh.frag): SKINNED, and FOG with
// VERTEX_FOG for the cheaper per-vertex fog of the low quality levels.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in float a_bone;
layout(location = 4) in mat4 a_model;

uniform mat4 u_view_proj;
#ifdef SKINNED
uniform mat4 u_bones[64];
#endif
#if defined(FOG) && defined(VERTEX_FOG)
uniform vec3 u_camera_pos;
uniform float u_fog_density;
out float v_fog;
#endif

out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;

void main() {
#ifdef SKINNED
  mat4 model = a_model * u_bones[int(a_bone + 0.5)];
#else
  mat4 model = a_model;
#endif
  vec4 world = model * vec4(a_position, 1.0);
  v_world = world.xyz;
  // The cofactors of the model's rotation and scale turn normals as its
  // inverse transpose does, up to a length the fragment shader drops.
  mat3 m = mat3(model);
  mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  v_normal = cof * a_normal * sign(dot(m[0], cof[0]));
  v_uv = a_uv;
#if defined(FOG) && defined(VERTEX_FOG)
  float d = length(world.xyz - u_camera_pos) * u_fog_density;
  v_fog = exp(-d * d);
#endif
  gl_Position = u_view_proj * world;
}
