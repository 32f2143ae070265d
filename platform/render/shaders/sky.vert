// The sky's one triangle over the viewport, at the far plane. The ray from
// the camera through each corner is worked out here: it is linear across
// the screen, so the fragments only normalise it.
uniform mat4 u_inv_view_proj;
uniform vec3 u_camera_pos;

out vec3 v_ray;

void main() {
  vec2 ndc = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far_point = u_inv_view_proj * vec4(ndc, 1.0, 1.0);
  // far_point / w - camera, scaled by w (kept positive) to stay linear.
  v_ray = (far_point.xyz - u_camera_pos * far_point.w) * sign(far_point.w);
  gl_Position = vec4(ndc, 1.0, 1.0);
}
