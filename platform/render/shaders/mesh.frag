// Scene meshes: colour under one sun, an ambient term that runs from the
// ground's colour (faces turned down) to the sky's (faces turned up), so
// that flat-shaded faces read by their slope, and squared exponential fog
// by distance from the camera, thinning with height. Each material is drawn by the variant of its
// features, defined when compiled: TEXTURE (times its texture), REFLECTION
// (a cube-map reflection: scope lenses, water), UNLIT (no sun), FOG (with
// VERTEX_FOG: the fog worked out per vertex), SHADOW (the sun's shadow map,
// one filtered tap; with SHADOW_SOFT four round it), GROUND (terrain coloured by noise, slope and height)
// and WATER (deeper towards the middle, the sky mirrored at grazing angles).
// Skinned meshes (the animals) get a light rim against the ground.
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;

uniform vec4 u_color;
uniform vec4 u_tint;
uniform vec3 u_emission;
#ifdef TEXTURE
uniform sampler2D u_texture;
#endif
#ifdef REFLECTION
uniform samplerCube u_reflection;
uniform float u_reflectivity;
#endif

uniform vec3 u_camera_pos;
#ifndef UNLIT
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform vec3 u_ground_ambient;
#endif
#ifdef SKINNED
uniform vec3 u_rim;
#endif
#ifdef FOG
uniform vec3 u_fog_color;
#ifdef VERTEX_FOG
in float v_fog;
#else
uniform float u_fog_density;
#endif
#endif
#ifdef SHADOW
uniform sampler2DShadow u_shadow;
#ifdef SHADOW_SOFT
uniform float u_shadow_texel;
#endif
in vec3 v_shadow;
#endif
#ifdef GROUND
uniform sampler2D u_noise;
uniform vec3 u_ground_a;        // the plain ground: grass, snow, sand
uniform vec3 u_ground_b;        // patches of it: earth, ice, dunes
uniform vec3 u_ground_c;        // steep slopes: rock, exposed rock, stone
uniform vec3 u_ground_d;        // high ground
uniform vec4 u_ground_shape;    // patch scale, (unused), slope where rock starts, where it is all rock
uniform vec2 u_ground_heights;  // where high ground starts and where it is all high ground
#endif
#ifdef WATER
uniform vec4 u_water;       // centre and radius of the water's surface
uniform vec3 u_water_deep;  // its colour where deepest
#endif

layout(location = 0) out vec4 o_color;

#ifdef SHADOW
// The share of the sun that reaches this point: hardware-filtered taps
// (each blends the four nearest texels' tests), fading to full sun at the
// map's edge.
float sunlit() {
  vec3 p = v_shadow;
  vec2 edge = abs(p.xy * 2.0 - 1.0);
  float fade = smoothstep(0.8, 1.0, max(edge.x, edge.y));
  if (fade >= 1.0 || p.z >= 1.0) return 1.0;
#ifdef SHADOW_SOFT
  float t = u_shadow_texel;
  float s = texture(u_shadow, vec3(p.xy + vec2(-0.6, -0.2) * t, p.z));
  s += texture(u_shadow, vec3(p.xy + vec2(0.2, -0.6) * t, p.z));
  s += texture(u_shadow, vec3(p.xy + vec2(0.6, 0.2) * t, p.z));
  s += texture(u_shadow, vec3(p.xy + vec2(-0.2, 0.6) * t, p.z));
  s *= 0.25;
#else
  float s = texture(u_shadow, p);
#endif
  return mix(s, 1.0, fade);
}
#endif

void main() {
  vec4 base = u_color * u_tint;
#ifdef TEXTURE
  base *= texture(u_texture, v_uv);
#endif
#if !defined(UNLIT) || defined(REFLECTION) || defined(GROUND) || defined(WATER) || defined(SKINNED)
  vec3 n = normalize(v_normal);
#endif
#ifdef GROUND
  // One sample: broad patches in red, finer ones in green, grain in blue.
  vec3 grain = texture(u_noise, v_world.xz * u_ground_shape.x).rgb;
  float detail = grain.b;
  float patches = grain.r * 0.7 + grain.g * 0.3;
  vec3 g = mix(u_ground_a, u_ground_b, smoothstep(0.5, 0.62, patches));
  g = mix(g, u_ground_c, smoothstep(u_ground_shape.z, u_ground_shape.w, 1.0 - n.y + (grain.b - 0.5) * 0.12));
  g = mix(g, u_ground_d, smoothstep(u_ground_heights.x, u_ground_heights.y, v_world.y + (grain.g - 0.5) * 6.0));
  base.rgb *= g * (0.92 + 0.16 * detail);
#endif
#ifdef WATER
  float across = clamp(length(v_world.xz - u_water.xz) / max(u_water.w, 0.001), 0.0, 1.0);
  base.rgb = mix(u_water_deep, base.rgb, across * across);
#endif
  vec3 c = base.rgb;
#ifndef UNLIT
  float lit = max(dot(n, -u_sun_dir), 0.0);
#ifdef SHADOW
  if (lit > 0.0) lit *= sunlit();
#endif
  vec3 ambient = mix(u_ground_ambient, u_ambient, n.y * 0.5 + 0.5);
  c = base.rgb * (ambient + u_sun_color * lit);
#endif
#if defined(REFLECTION) || defined(SKINNED)
  vec3 view = normalize(v_world - u_camera_pos);
#endif
#ifdef REFLECTION
  float mirror = u_reflectivity;
#ifdef WATER
  // Still water mirrors little looked down into and nearly all at a grazing angle.
  float facing = max(dot(-view, n), 0.0);
  mirror *= 0.25 + 0.75 * pow(1.0 - facing, 3.0);
#endif
  c = mix(c, texture(u_reflection, reflect(view, n)).rgb, mirror);
#endif
#ifdef SKINNED
  // A light rim at the outline, and a lift that grows with distance: far
  // out, where the haze would sink an animal into the ground behind it, it
  // keeps a lighter value than the ground.
  float rim = 1.0 - max(dot(-view, n), 0.0);
  float far_out = smoothstep(25.0, 110.0, length(v_world - u_camera_pos));
  c += u_rim * (rim * rim * rim + 0.7 * far_out);
#endif
  c += u_emission;
#ifdef FOG
#ifdef VERTEX_FOG
  c = mix(u_fog_color, c, v_fog);
#else
  // The haze lies low: along a line of sight that climbs it thins, as it
  // would falling off with height, so that the hills keep their colours.
  float rise = max(v_world.y - u_camera_pos.y, 0.0) / 18.0;
  float thin = rise > 0.01 ? (1.0 - exp(-rise)) / rise : 1.0;
  float d = length(v_world - u_camera_pos) * u_fog_density * thin;
#ifdef SKINNED
  // The quarry shows through the haze a little better than the land.
  d *= 0.75;
#endif
  c = mix(u_fog_color, c, exp(-d * d));
#endif
#endif
  o_color = vec4(c, base.a);
}
