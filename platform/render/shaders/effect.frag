// The soft sprites of effect particles (uv -1..1 across the sprite), and
// trails (u along, v across the ribbon), all in fog like the scene.
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;

uniform int u_sprite;  // 0 soft dot, 1 streak, 2 flake, 3 smoke, -1 trail
uniform vec3 u_camera_pos;
uniform int u_fog;
uniform vec3 u_fog_color;
uniform float u_fog_density;

layout(location = 0) out vec4 o_color;

float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }

void main() {
  float r = length(v_uv);
  float a = 1.0;
  if (u_sprite == 0) {
    a = 1.0 - smoothstep(0.2, 1.0, r);
  } else if (u_sprite == 1) {
    a = (1.0 - smoothstep(0.0, 1.0, abs(v_uv.x))) * (1.0 - smoothstep(0.6, 1.0, abs(v_uv.y)));
  } else if (u_sprite == 2) {
    a = 1.0 - smoothstep(0.7, 0.9, r);
  } else if (u_sprite == 3) {
    float n = hash(floor(v_uv * 4.0 + 4.0));
    a = (1.0 - smoothstep(0.0, 1.0, r)) * (0.6 + 0.4 * n) * 0.7;
  } else {
    a = 1.0 - smoothstep(0.5, 1.0, abs(v_uv.y));
  }
  vec4 c = v_color;
  c.a *= a;
  if (c.a <= 0.002) discard;
  if (u_fog != 0) {
    float d = length(v_world - u_camera_pos) * u_fog_density;
    c.rgb = mix(u_fog_color, c.rgb, exp(-d * d));
  }
  o_color = c;
}
