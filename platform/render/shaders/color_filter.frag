// A colour filter over a camera's image: the luminance of each pixel picks a
// colour from a ramp (the infrared look: cold dark, warm bright), tinted and
// mixed with the original by `u_strength`. `u_heat` moves the key from
// luminance to heat (red standing above green and blue), so a red-hot body
// reads hot on white snow.
in vec2 v_uv;
in vec2 v_ndc;

uniform sampler2D u_image;
uniform vec3 u_ramp[8];
uniform int u_ramp_count;
uniform vec4 u_tint;
uniform float u_strength;
uniform float u_heat;

layout(location = 0) out vec4 o_color;

void main() {
  vec4 src = texture(u_image, v_uv);
  float lum = clamp(dot(src.rgb, vec3(0.299, 0.587, 0.114)), 0.0, 1.0);
  float hot = clamp((src.r - max(src.g, src.b)) * 1.25, 0.0, 1.0);
  lum = mix(lum, max(hot, lum * 0.18), u_heat);
  vec3 ramp = vec3(lum);
  if (u_ramp_count == 1) {
    ramp = u_ramp[0] * lum;
  } else if (u_ramp_count > 1) {
    float x = lum * float(u_ramp_count - 1);
    int i = min(int(x), u_ramp_count - 2);
    ramp = mix(u_ramp[i], u_ramp[i + 1], x - float(i));
  }
  o_color = vec4(mix(src.rgb, ramp * u_tint.rgb, u_strength), src.a);
}
