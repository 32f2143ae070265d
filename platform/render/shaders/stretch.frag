// A picture copied onto the viewport, filtered by its sampler.
in vec2 v_uv;
uniform sampler2D u_image;
layout(location = 0) out vec4 o_color;

void main() { o_color = texture(u_image, v_uv); }
