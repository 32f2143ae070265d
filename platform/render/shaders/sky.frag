// The sky behind everything: with CUBE, the sky material's cube map; else
// a gradient from the ground colour through the horizon to the zenith.
// Two variants rather than a branch on a uniform: a software rasteriser
// pays for both sides of it at every pixel.
in vec3 v_ray;

#ifdef CUBE
uniform samplerCube u_cube;
#else
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;
#endif

layout(location = 0) out vec4 o_color;

void main() {
  vec3 dir = normalize(v_ray);
#ifdef CUBE
  o_color = vec4(texture(u_cube, dir).rgb, 1.0);
#else
  vec3 end = dir.y >= 0.0 ? u_top : u_bottom;
  o_color = vec4(mix(u_horizon, end, sqrt(abs(dir.y))), 1.0);
#endif
}
