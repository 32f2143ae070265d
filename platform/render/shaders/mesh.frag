// Scene meshes: colour under one sun and an ambient term, and squared
// exponential fog by distance from the camera. Each material is drawn by
// the variant of its features, defined when compiled: TEXTURE (times its
// texture), REFLECTION (a cube-map reflection: scope lenses), UNLIT (no
// sun), FOG (with VERTEX_FOG: the fog worked out per vertex).
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;

uniform vec4 u_color;
uniform vec4 u_tint;
uniform vec3 u_emission;
#ifdef TEXTURE
uniform sampler2D u_texture;
#endif
#ifdef REFLECTION
uniform samplerCube u_reflection;
uniform float u_reflectivity;
#endif

uniform vec3 u_camera_pos;
#ifndef UNLIT
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
#endif
#ifdef FOG
uniform vec3 u_fog_color;
#ifdef VERTEX_FOG
in float v_fog;
#else
uniform float u_fog_density;
#endif
#endif

layout(location = 0) out vec4 o_color;

void main() {
  vec4 base = u_color * u_tint;
#ifdef TEXTURE
  base *= texture(u_texture, v_uv);
#endif
  vec3 c = base.rgb;
#if !defined(UNLIT) || defined(REFLECTION)
  vec3 n = normalize(v_normal);
#endif
#ifndef UNLIT
  float lit = max(dot(n, -u_sun_dir), 0.0);
  c = base.rgb * (u_ambient + u_sun_color * lit);
#endif
#ifdef REFLECTION
  vec3 view = normalize(v_world - u_camera_pos);
  c = mix(c, texture(u_reflection, reflect(view, n)).rgb, u_reflectivity);
#endif
  c += u_emission;
#ifdef FOG
#ifdef VERTEX_FOG
  c = mix(u_fog_color, c, v_fog);
#else
  float d = length(v_world - u_camera_pos) * u_fog_density;
  c = mix(u_fog_color, c, exp(-d * d));
#endif
#endif
  o_color = vec4(c, base.a);
}
