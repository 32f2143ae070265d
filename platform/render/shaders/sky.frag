// The sky behind everything: a cube map when the sky material has one, else
// a gradient from the ground colour through the horizon to the zenith.
in vec3 v_ray;

uniform int u_has_cube;
uniform samplerCube u_cube;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;

layout(location = 0) out vec4 o_color;

void main() {
  vec3 dir = normalize(v_ray);
  vec3 c;
  if (u_has_cube != 0) {
    c = texture(u_cube, dir).rgb;
  } else if (dir.y >= 0.0) {
    c = mix(u_horizon, u_top, sqrt(dir.y));
  } else {
    c = mix(u_horizon, u_bottom, sqrt(-dir.y));
  }
  o_color = vec4(c, 1.0);
}
