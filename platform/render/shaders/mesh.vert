// Scene meshes. The model matrix comes per instance so that repeated meshes
// with one material go in one draw; skinned meshes add a bone per vertex.
// Compiled per material's features (see mesh.frag): SKINNED, FOG with
// VERTEX_FOG for the cheaper per-vertex fog of the low quality levels,
// SHADOW (the place in the sun's shadow map), and CASTER: the depth alone,
// as the sun sees it, for the shadow map.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in float a_bone;
layout(location = 4) in mat4 a_model;

uniform mat4 u_view_proj;
#ifdef SKINNED
uniform mat4 u_bones[64];
#endif
#ifndef CASTER
#if defined(FOG) && defined(VERTEX_FOG)
uniform vec3 u_camera_pos;
uniform float u_fog_density;
out float v_fog;
#endif
#ifdef SHADOW
uniform mat4 u_shadow_matrix;
uniform float u_shadow_offset;  // metres along the normal: keeps a face from shadowing itself
out vec3 v_shadow;
#endif

out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
#endif

void main() {
#ifdef SKINNED
  mat4 model = a_model * u_bones[int(a_bone + 0.5)];
#else
  mat4 model = a_model;
#endif
  vec4 world = model * vec4(a_position, 1.0);
#ifndef CASTER
  v_world = world.xyz;
  // The cofactors of the model's rotation and scale turn normals as its
  // inverse transpose does, up to a length the fragment shader drops.
  mat3 m = mat3(model);
  mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  v_normal = cof * a_normal * sign(dot(m[0], cof[0]));
  v_uv = a_uv;
#if defined(FOG) && defined(VERTEX_FOG)
  // The haze lies low: thinner along a line of sight that climbs (as mesh.frag).
  float rise = max(world.y - u_camera_pos.y, 0.0) / 18.0;
  float thin = rise > 0.01 ? (1.0 - exp(-rise)) / rise : 1.0;
  float d = length(world.xyz - u_camera_pos) * u_fog_density * thin;
#ifdef SKINNED
  d *= 0.75;
#endif
  v_fog = exp(-d * d);
#endif
#ifdef SHADOW
  vec3 n = v_normal;
  float len = length(n);
  vec3 lifted = world.xyz + (len > 0.0 ? n / len : vec3(0.0)) * u_shadow_offset;
  v_shadow = (u_shadow_matrix * vec4(lifted, 1.0)).xyz;
#endif
#endif
  gl_Position = u_view_proj * world;
}
