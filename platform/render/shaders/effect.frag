// The soft sprites of effect particles (uv -1..1 across the sprite), and
// trails (u along, v across the ribbon), all in fog like the scene. Each
// shape is a variant of its own, defined when compiled: DOT (round, soft
// edge), STREAK (rain), FLAKE (snow), SMOKE (large, noisy edge), else a
// TRAIL; FOG adds the scene's fog. A branch on a uniform would have a
// software rasteriser work out every shape at every pixel.
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;

#ifdef FOG
uniform vec3 u_camera_pos;
uniform vec3 u_fog_color;
uniform float u_fog_density;
#endif

layout(location = 0) out vec4 o_color;

#ifdef SMOKE
float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
#endif

void main() {
#if defined(DOT)
  float a = 1.0 - smoothstep(0.2, 1.0, length(v_uv));
#elif defined(STREAK)
  float a = (1.0 - smoothstep(0.0, 1.0, abs(v_uv.x))) * (1.0 - smoothstep(0.6, 1.0, abs(v_uv.y)));
#elif defined(FLAKE)
  float a = 1.0 - smoothstep(0.7, 0.9, length(v_uv));
#elif defined(SMOKE)
  float n = hash(floor(v_uv * 4.0 + 4.0));
  float a = (1.0 - smoothstep(0.0, 1.0, length(v_uv))) * (0.6 + 0.4 * n) * 0.7;
#else
  float a = 1.0 - smoothstep(0.5, 1.0, abs(v_uv.y));
#endif
  vec4 c = v_color;
  c.a *= a;
  if (c.a <= 0.002) discard;
#ifdef FOG
  float rise = max(v_world.y - u_camera_pos.y, 0.0) / 18.0;
  float thin = rise > 0.01 ? (1.0 - exp(-rise)) / rise : 1.0;
  float d = length(v_world - u_camera_pos) * u_fog_density * thin;
  c.rgb = mix(u_fog_color, c.rgb, exp(-d * d));
#endif
  o_color = c;
}
