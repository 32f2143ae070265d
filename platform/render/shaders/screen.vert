// Screen quads in window pixels (origin top left), one instance per quad.
layout(location = 0) in vec4 a_rect;   // min.xy, max.xy
layout(location = 1) in vec4 a_uv;     // min.xy, max.xy
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_shape;  // shape, shape param, fill kind, fill amount
layout(location = 4) in vec4 a_fill;   // fill origin, clockwise, clip on, image on
layout(location = 5) in vec4 a_clip;   // min.xy, max.xy

uniform vec2 u_screen;

out vec2 v_local;
out vec2 v_px;
out vec2 v_size;
out vec2 v_tex;
out vec4 v_color;
flat out vec4 v_shape;
flat out vec4 v_fill;
flat out vec4 v_clip;

void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  vec2 px = mix(a_rect.xy, a_rect.zw, corner);
  v_local = corner;
  v_px = px;
  v_size = a_rect.zw - a_rect.xy;
  v_tex = mix(a_uv.xy, a_uv.zw, corner);
  v_color = a_color;
  v_shape = a_shape;
  v_fill = a_fill;
  v_clip = a_clip;
  gl_Position = vec4(px.x / u_screen.x * 2.0 - 1.0, 1.0 - px.y / u_screen.y * 2.0, 0.0, 1.0);
}
