// Focus blur: pixels away from the focus distance are averaged over a disc
// whose radius grows with their distance from focus (read from depth).
in vec2 v_uv;
in vec2 v_ndc;

uniform sampler2D u_image;
uniform sampler2D u_depth;
uniform vec2 u_texel;
uniform float u_near;
uniform float u_far;
uniform float u_focus_distance;
uniform float u_focus_range;
uniform float u_max_radius;

layout(location = 0) out vec4 o_color;

float view_depth(vec2 uv) {
  float z = texture(u_depth, uv).r * 2.0 - 1.0;
  return 2.0 * u_near * u_far / (u_far + u_near - z * (u_far - u_near));
}

void main() {
  float d = view_depth(v_uv);
  float radius = clamp(abs(d - u_focus_distance) / max(u_focus_range, 0.0001), 0.0, 1.0) * u_max_radius;
  vec4 sum = texture(u_image, v_uv);
  float weight = 1.0;
  // A golden-angle spiral spreads the taps evenly over the disc.
  for (int i = 1; i < 24; ++i) {
    float r = sqrt(float(i) / 23.0) * radius;
    float a = float(i) * 2.39996;
    vec2 uv = v_uv + vec2(cos(a), sin(a)) * r * u_texel;
    sum += texture(u_image, uv);
    weight += 1.0;
  }
  o_color = sum / weight;
}
