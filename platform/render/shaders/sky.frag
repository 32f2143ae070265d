// The sky behind everything: a cube map when the sky material has one, else
// a gradient from the ground colour through the horizon to the zenith.
in vec2 v_uv;
in vec2 v_ndc;

uniform mat4 u_inv_view_proj;
uniform vec3 u_camera_pos;
uniform int u_has_cube;
uniform samplerCube u_cube;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;

layout(location = 0) out vec4 o_color;

void main() {
  vec4 far_point = u_inv_view_proj * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(far_point.xyz / far_point.w - u_camera_pos);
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
