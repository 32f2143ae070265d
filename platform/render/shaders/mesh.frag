// Scene meshes: colour and texture under one sun and an ambient term, an
// optional cube-map reflection (scope lenses), emission, and squared
// exponential fog by distance from the camera.
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;

uniform vec4 u_color;
uniform vec4 u_tint;
uniform vec3 u_emission;
uniform int u_unlit;
uniform int u_has_texture;
uniform sampler2D u_texture;
uniform int u_has_reflection;
uniform samplerCube u_reflection;
uniform float u_reflectivity;

uniform vec3 u_camera_pos;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform int u_fog;
uniform vec3 u_fog_color;
uniform float u_fog_density;

layout(location = 0) out vec4 o_color;

void main() {
  vec4 base = u_color * u_tint;
  if (u_has_texture != 0) base *= texture(u_texture, v_uv);
  vec3 c = base.rgb;
  vec3 n = normalize(v_normal);
  if (u_unlit == 0) {
    float lit = max(dot(n, -u_sun_dir), 0.0);
    c = base.rgb * (u_ambient + u_sun_color * lit);
  }
  if (u_has_reflection != 0) {
    vec3 view = normalize(v_world - u_camera_pos);
    c = mix(c, texture(u_reflection, reflect(view, n)).rgb, u_reflectivity);
  }
  c += u_emission;
  if (u_fog != 0) {
    float d = length(v_world - u_camera_pos) * u_fog_density;
    c = mix(u_fog_color, c, exp(-d * d));
  }
  o_color = vec4(c, base.a);
}
