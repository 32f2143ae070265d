// Screen quads: shapes with smooth edges made from the rectangle alone,
// images and glyph coverage, horizontal, vertical and radial fill, clipping.
// A software rasteriser runs every branch for every pixel, so each draw
// uses the variant with only what its quads need, defined when compiled:
// IMAGE (texels or glyph coverage), SHAPES (anything but a plain
// rectangle), FILL (horizontal and vertical), RADIAL (radial fill), CLIP.
in vec2 v_local;
in vec2 v_px;
in vec2 v_size;
in vec2 v_tex;
in vec4 v_color;
flat in vec4 v_shape;
flat in vec4 v_fill;
flat in vec4 v_clip;

uniform sampler2D u_image;
uniform int u_image_channels;

layout(location = 0) out vec4 o_color;

const float kPi = 3.14159265;

float edge(float signed_distance) { return clamp(0.5 - signed_distance, 0.0, 1.0); }

// Signed distance in pixels to a rounded rectangle centred on the quad.
float rounded_box(vec2 p, vec2 half_size, float r) {
  vec2 q = abs(p) - half_size + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

#if defined(FILL) || defined(RADIAL)
bool filled() {
  int kind = int(v_shape.z + 0.5);
  float amount = v_shape.w;
  int origin = int(v_fill.x + 0.5);
#ifdef FILL
  if (kind == 1) return origin == 0 ? v_local.x <= amount : v_local.x >= 1.0 - amount;
  if (kind == 2) {
    float up = 1.0 - v_local.y;
    return origin == 0 ? up <= amount : up >= 1.0 - amount;
  }
#endif
#ifdef RADIAL
  if (kind == 3) {
    if (amount >= 1.0) return true;
    vec2 d = vec2(v_local.x - 0.5, 0.5 - v_local.y);  // y up
    float a = atan(d.y, d.x);                          // counter-clockwise from +x
    float start = origin == 0 ? -0.5 * kPi : origin == 1 ? 0.0 : origin == 2 ? 0.5 * kPi : kPi;
    float sweep = v_fill.y > 0.5 ? start - a : a - start;
    sweep = mod(sweep, 2.0 * kPi);
    return sweep <= amount * 2.0 * kPi;
  }
#endif
  return true;
}
#endif

void main() {
#ifdef CLIP
  if (v_fill.z > 0.5 && (v_px.x < v_clip.x || v_px.y < v_clip.y || v_px.x >= v_clip.z || v_px.y >= v_clip.w)) discard;
#endif
#if defined(FILL) || defined(RADIAL)
  if (!filled()) discard;
#endif
  float cover = 1.0;
#ifdef SHAPES
  int shape = int(v_shape.x + 0.5);
  float param = v_shape.y;
  vec2 p = (v_local - 0.5) * v_size;
  vec2 half_size = 0.5 * v_size;
  float radius = min(half_size.x, half_size.y);
  if (shape == 1) {
    cover = edge(rounded_box(p, half_size, min(param, radius)));
  } else if (shape == 2) {
    cover = edge(length(p) - radius);
  } else if (shape == 3) {
    float thickness = max(param, 0.0) * radius;
    cover = edge(abs(length(p) - (radius - 0.5 * thickness)) - 0.5 * thickness);
  } else if (shape == 4) {
    float w = max(param, 1.0) * 0.5;
    float gap = max(param * 3.0, 3.0);
    float line = min(abs(p.x), abs(p.y)) - w;
    cover = edge(line) * (max(abs(p.x), abs(p.y)) > gap ? 1.0 : 0.0);
  } else if (shape == 5) {
    cover = 1.0 - edge(length(p) - radius);
  } else if (shape == 7) {
    float d = length(v_px - v_clip.xy);
    cover = smoothstep(v_clip.z - max(v_clip.w, 1.0), v_clip.z, d);
  }
#endif
  vec4 c = v_color;
#ifdef IMAGE
  if (v_fill.w > 0.5) {
    vec4 t = texture(u_image, v_tex);
    if (u_image_channels == 1) c.a *= t.r;
    else c *= t;
  }
#endif
  c.a *= cover;
  if (c.a <= 0.0) discard;
  o_color = c;
}
