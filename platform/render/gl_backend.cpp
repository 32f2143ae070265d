// The OpenGL 3.3 core backend. The cameras draw into a scene target of
// their own, at the quality level's render scale, which is stretched onto
// the window; the screen widgets then go on top at full resolution, so the
// window needs no depth buffer. When nothing the 3D picture is drawn
// from has changed since the last frame (a menu over a still scene), the
// scene target keeps it and only the stretch and the widgets are drawn. A camera with post effects first draws
// into a target of its own (smaller still where the quality level says),
// whose colour and depth the effects read. A screenshot draws the last
// frame again into an offscreen target of the window's size, so that it
// reads the same pixels whether the window is shown or hidden.
//
// Per camera: opaque meshes front faces only (culled unless the material
// is double-sided), then the sky at the far plane where nothing stands,
// then transparent meshes and effects. Each material feature set has its
// own shader variant, compiled on first use. Repeated meshes with one
// material are drawn instanced: one draw per (mesh, material) pair and
// camera, whatever the number of objects.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/frustum.h"
#include "platform/render/image_file.h"
#include "platform/render/render_frame.h"
#include "platform/render/scene_snapshot.h"
#include "platform/render/shader_sources.h"

namespace hs {

namespace {

class Program {
 public:
  GLuint id = 0;
  GLint loc(const char* name) {
    auto it = locations_.find(std::string_view(name));
    if (it != locations_.end()) return it->second;
    const GLint l = glGetUniformLocation(id, name);
    locations_.emplace(name, l);
    return l;
  }
  void set(const char* n, int v) { glUniform1i(loc(n), v); }
  void set(const char* n, float v) { glUniform1f(loc(n), v); }
  void set(const char* n, const glm::vec2& v) { glUniform2fv(loc(n), 1, glm::value_ptr(v)); }
  void set(const char* n, const glm::vec3& v) { glUniform3fv(loc(n), 1, glm::value_ptr(v)); }
  void set(const char* n, const glm::vec4& v) { glUniform4fv(loc(n), 1, glm::value_ptr(v)); }
  void set(const char* n, const glm::mat4& m) { glUniformMatrix4fv(loc(n), 1, GL_FALSE, glm::value_ptr(m)); }

 private:
  // Looked up by the caller's text as it stands, without making a string.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> locations_;
};

#ifdef __EMSCRIPTEN__
constexpr ShaderTarget kShaderTarget = ShaderTarget::Es30;  // WebGL 2
#else
constexpr ShaderTarget kShaderTarget = ShaderTarget::DesktopGl33;
#endif

std::string compile(GLenum kind, const char* name, GLuint& out, const std::vector<std::string_view>& defines) {
  const std::string text = shader_text(name, kShaderTarget, defines);
  if (shader_body(name).empty()) return std::string("no shader named ") + name;
  out = glCreateShader(kind);
  const char* src = text.c_str();
  glShaderSource(out, 1, &src, nullptr);
  glCompileShader(out);
  GLint ok = 0;
  glGetShaderiv(out, GL_COMPILE_STATUS, &ok);
  if (ok) return {};
  char log[2048] = {};
  glGetShaderInfoLog(out, sizeof log, nullptr, log);
  glDeleteShader(out);
  return std::string(name) + " does not compile: " + log;
}

std::string link(const char* vert, const char* frag, Program& p, const std::vector<std::string_view>& defines = {}) {
  GLuint vs = 0, fs = 0;
  if (auto e = compile(GL_VERTEX_SHADER, vert, vs, defines); !e.empty()) return e;
  if (auto e = compile(GL_FRAGMENT_SHADER, frag, fs, defines); !e.empty()) {
    glDeleteShader(vs);
    return e;
  }
  p.id = glCreateProgram();
  glAttachShader(p.id, vs);
  glAttachShader(p.id, fs);
  glLinkProgram(p.id);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (ok) return {};
  char log[2048] = {};
  glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
  return std::string(vert) + " + " + frag + " do not link: " + log;
}

struct GpuMesh {
  std::weak_ptr<const MeshData> source;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
};

struct GpuTexture {
  std::weak_ptr<const void> source;
  GLuint id = 0;
  uint32_t version = 0;
  int channels = 4;
  glm::ivec2 size{0};
  bool mipmaps = false;
};

// A colour texture with an optional depth texture, as a framebuffer.
struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  glm::ivec2 size{0};
  bool depth_texture = false;

  void release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteTextures(1, &color);
    if (depth) {
      if (depth_texture) glDeleteTextures(1, &depth);
      else glDeleteRenderbuffers(1, &depth);
    }
    fbo = color = depth = 0;
    size = {0, 0};
  }

  // Whether it was made anew (its old contents gone).
  bool ensure(glm::ivec2 want, bool with_depth, bool sampled_depth) {
    if (fbo && want == size) return false;
    release();
    size = want;
    depth_texture = sampled_depth;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    // Laid out as the window's own pixels are (blue first), which lets a
    // software rasteriser copy and stretch it on its 8-bit fast path.
    // Desktop GL only: GLES would want GL_BGRA_EXT as the internal format.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (with_depth && sampled_depth) {
      glGenTextures(1, &depth);
      glBindTexture(GL_TEXTURE_2D, depth);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size.x, size.y, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                   nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    } else if (with_depth) {
      glGenRenderbuffers(1, &depth);
      glBindRenderbuffer(GL_RENDERBUFFER, depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    return true;
  }
};

struct EffectVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color;
};

struct ScreenInstance {
  glm::vec4 rect, uv, color, shape, fill, clip;
};

// A vertex buffer refilled every frame: its storage grows when a frame
// needs more and is otherwise reused, orphaned so that the driver need not
// wait for draws still reading the last contents.
struct StreamBuffer {
  GLuint id = 0;
  size_t capacity = 0;

  // Binds it to GL_ARRAY_BUFFER with `bytes` of `data` at its start.
  void upload(const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, id);
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
  }
};

class GlBackend : public RenderBackend {
 public:
  std::string init() {
    // A software rasteriser (Mesa's llvmpipe, softpipe) bins triangles on
    // the calling thread and its raster threads start on a frame only at a
    // flush: handing it the frame in slices keeps both at work at once. A
    // GPU, and a phone's tiler above all, wants one flush a frame.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string_view name = renderer ? renderer : "";
    if (name.find("llvmpipe") != std::string_view::npos || name.find("softpipe") != std::string_view::npos)
      slice_triangles_ = 3000;
    if (const char* v = std::getenv("HS_GL_SLICE_TRIANGLES")) slice_triangles_ = std::atoi(v);
    // HS_SHADOW_MAP=0 leaves the sun's shadow map out (the contact shadows
    // stay), to measure what the map costs.
    if (const char* v = std::getenv("HS_SHADOW_MAP")) shadows_off_ = std::string_view(v) == "0";
    // The plainest and the richest variants, so that a broken shader shows at once.
    if (auto e = mesh_program(0).error; !e.empty()) return e;
    if (auto e = mesh_program(kMeshFeatureVariants - 1).error; !e.empty()) return e;
    if (auto e = caster_program(true).error; !e.empty()) return e;
    if (auto e = link("sky.vert", "sky.frag", sky_); !e.empty()) return e;
    if (auto e = link("sky.vert", "sky.frag", sky_cube_, {"CUBE"}); !e.empty()) return e;
    if (auto e = link("fullscreen.vert", "color_filter.frag", filter_); !e.empty()) return e;
    if (auto e = link("fullscreen.vert", "focus_blur.frag", blur_); !e.empty()) return e;
    if (auto e = link("stretch.vert", "stretch.frag", stretch_); !e.empty()) return e;
    if (auto e = screen_program(0).error; !e.empty()) return e;
    if (auto e = screen_program(kScreenFeatureVariants - 1).error; !e.empty()) return e;
    for (GLuint* sampler : {&repeat_sampler_, &repeat_bilinear_sampler_}) {
      glGenSamplers(1, sampler);
      glSamplerParameteri(*sampler, GL_TEXTURE_MIN_FILTER,
                          sampler == &repeat_sampler_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
      glSamplerParameteri(*sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    // Screen pictures and atlases end at their edges, and are drawn near 1:1.
    glGenSamplers(1, &clamp_sampler_);
    glSamplerParameteri(clamp_sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(clamp_sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(clamp_sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(clamp_sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenSamplers(1, &copy_sampler_);
    glSamplerParameteri(copy_sampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(copy_sampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(copy_sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(copy_sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenVertexArrays(1, &empty_vao_);
    glGenBuffers(1, &instance_vbo_.id);
    glGenVertexArrays(1, &effect_vao_);
    glGenBuffers(1, &effect_vbo_.id);
    glGenBuffers(1, &quad_ibo_);
    glBindVertexArray(effect_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, effect_vbo_.id);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), (void*)offsetof(EffectVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), (void*)offsetof(EffectVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), (void*)offsetof(EffectVertex, color));
    glGenVertexArrays(1, &screen_vao_);
    glGenBuffers(1, &screen_vbo_.id);
    glBindVertexArray(screen_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, screen_vbo_.id);
    for (GLuint i = 0; i < 6; ++i) {
      glEnableVertexAttribArray(i);
      glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(ScreenInstance), (void*)(sizeof(glm::vec4) * i));
      glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    // Placeholders keep every sampler bound to a texture of its own type.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_2d_);
    glBindTexture(GL_TEXTURE_2D, white_2d_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glGenTextures(1, &white_cube_);
    glBindTexture(GL_TEXTURE_CUBE_MAP, white_cube_);
    for (int f = 0; f < 6; ++f)
      glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f), 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    return {};
  }

  void abandon() override { abandoned_ = true; }

  ~GlBackend() override {
    if (abandoned_) return;
    for (auto& [k, m] : meshes_) release(m);
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
    for (auto& [k, t] : cubes_) glDeleteTextures(1, &t.id);
    scene_.release();
    capture_.release();
    camera_.release();
    ping_.release();
    if (shadow_.fbo) glDeleteFramebuffers(1, &shadow_.fbo);
    if (shadow_.depth) glDeleteTextures(1, &shadow_.depth);
    for (auto* variants : {&mesh_variants_, &screen_variants_, &effect_variants_, &caster_variants_})
      for (auto& [k, v] : *variants)
        if (v.program.id) glDeleteProgram(v.program.id);
    for (Program* p : {&sky_, &sky_cube_, &filter_, &blur_, &stretch_})
      if (p->id) glDeleteProgram(p->id);
    GLuint buffers[] = {instance_vbo_.id, effect_vbo_.id, screen_vbo_.id, quad_ibo_};
    glDeleteBuffers(4, buffers);
    GLuint arrays[] = {empty_vao_, effect_vao_, screen_vao_};
    glDeleteVertexArrays(3, arrays);
    glDeleteTextures(1, &white_2d_);
    glDeleteTextures(1, &white_cube_);
    glDeleteSamplers(1, &repeat_sampler_);
    glDeleteSamplers(1, &repeat_bilinear_sampler_);
    glDeleteSamplers(1, &clamp_sampler_);
    glDeleteSamplers(1, &copy_sampler_);
  }

  void draw(const RenderFrame& frame, DrawCounts& counts, const std::function<void()>& before_window) override {
    draw_into(frame, counts, 0, before_window);
    // All of it to the GL now, so that the picture is made while the game
    // runs its next update; it is swapped onto the screen from the next
    // frame's before_window, once that frame's 3D is handed over.
    glFlush();
    drawn_ = true;
  }

  void finish() override { glFinish(); }

  void forget_picture() override { shown_screen_.valid = false; }

  std::string read_pixels(const RenderFrame& last, std::vector<uint8_t>& rgba, glm::ivec2& size) override {
    if (!drawn_ || last.size.x <= 0 || last.size.y <= 0) return "no frame has been drawn yet";
    // The window's own buffer may not keep pixels it does not show, so the
    // frame is drawn again where it can be read back.
    capture_.ensure(last.size, false, false);
    DrawCounts ignored;
    draw_into(last, ignored, capture_.fbo);
    size = last.size;
    std::vector<uint8_t> raw(size_t(size.x) * size_t(size.y) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, capture_.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows run bottom to top.
    rgba.resize(raw.size());
    const size_t row = size_t(size.x) * 4;
    for (int y = 0; y < size.y; ++y)
      std::memcpy(&rgba[size_t(y) * row], &raw[size_t(size.y - 1 - y) * row], row);
    return {};
  }

 private:
  // A mesh to draw this camera, with its sort key: opaque before
  // transparent, then by shader variant, material and mesh, so that each
  // variant is made current once and each run of one material and mesh is
  // one instanced draw; the scene's order last, so that frames repeat.
  struct Visible {
    uint32_t order;  // transparent in the top bit, then the variant's features
    const Material* material;
    const MeshData* mesh_key;
    size_t index;  // into the frame's items
    const DrawItem* item;
    const std::shared_ptr<const MeshData>* mesh;  // the level drawn
    bool operator<(const Visible& o) const {
      if (order != o.order) return order < o.order;
      if (material != o.material) return std::less<>()(material, o.material);
      if (mesh_key != o.mesh_key) return std::less<>()(mesh_key, o.mesh_key);
      return index < o.index;
    }
  };
  static constexpr uint32_t kTransparentOrder = 1u << 31;

  static void release(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }

  // GPU copies whose CPU source is gone; their address may be reused.
  void forget_dead() {
    for (auto it = meshes_.begin(); it != meshes_.end();)
      if (it->second.source.expired()) {
        release(it->second);
        it = meshes_.erase(it);
      } else {
        ++it;
      }
    for (auto* cache : {&textures_, &cubes_})
      for (auto it = cache->begin(); it != cache->end();)
        if (it->second.source.expired()) {
          glDeleteTextures(1, &it->second.id);
          it = cache->erase(it);
        } else {
          ++it;
        }
  }

  GpuMesh& gpu_mesh(const std::shared_ptr<const MeshData>& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end()) return it->second;
    GpuMesh g;
    g.source = mesh;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(MeshVertex)), mesh->vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, uv));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, bone));
    for (GLuint i = 4; i < 8; ++i) {
      glEnableVertexAttribArray(i);
      glVertexAttribDivisor(i, 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(uint32_t)), mesh->indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.count = GLsizei(mesh->indices.size());
    return meshes_.emplace(mesh.get(), g).first->second;
  }

  // The GPU copy of a picture, uploaded again when its version changed.
  // Scene materials sample it through its mipmaps; the screen layer draws
  // near 1:1 without them, so a glyph atlas that gains a glyph costs an
  // upload of its pixels, not the making of every smaller size as well.
  GLuint texture(const std::shared_ptr<const ScreenImage>& img, bool mipmaps) {
    if (!img || img->width <= 0 || img->height <= 0 ||
        img->pixels.size() < size_t(img->width) * size_t(img->height) * size_t(img->channels == 1 ? 1 : 4))
      return white_2d_;
    GpuTexture& t = textures_[img.get()];
    const bool fresh = t.id && t.version == img->version;
    if (fresh && (t.mipmaps || !mipmaps)) return t.id;
    if (!t.id) glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    if (!fresh) {
      const GLenum format = img->channels == 1 ? GL_RED : GL_RGBA;
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      if (t.size == glm::ivec2(img->width, img->height) && t.channels == img->channels) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, img->width, img->height, format, GL_UNSIGNED_BYTE, img->pixels.data());
      } else {
        upload_level(*img, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
      }
      t.source = img;
      t.version = img->version;
      t.channels = img->channels;
      t.size = {img->width, img->height};
      t.mipmaps = false;
    }
    if (mipmaps && !t.mipmaps) upload_smaller_sizes(*img);
    t.mipmaps = t.mipmaps || mipmaps;
    // Without mipmaps a mipmapped filter would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    return t.id;
  }

  // Mipmap levels 1 and on of the bound texture, made here by halving
  // level 0 again and again. Not glGenerateMipmap: llvmpipe makes those
  // levels by drawing into the texture, and a texture whose levels it made
  // during the hunt stalled the draw that sampled it, frame after frame,
  // until the rasteriser had drained (0.5 ms a frame on the main thread for
  // the snow's and the desert's ground; the forest's, made in the menu, did
  // not).
  void upload_smaller_sizes(const ScreenImage& level0) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const ScreenImage* from = &level0;
    ScreenImage level;
    for (GLint n = 1; from->width > 1 || from->height > 1; ++n) {
      level = half_size(*from);
      upload_level(level, n);
      from = &level;
    }
  }

  // One size of the bound texture, allocated anew: coverage as one byte a
  // texel, anything else as RGBA.
  static void upload_level(const ScreenImage& img, GLint level) {
    const bool coverage = img.channels == 1;
    glTexImage2D(GL_TEXTURE_2D, level, coverage ? GL_R8 : GL_RGBA8, img.width, img.height, 0,
                 coverage ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
  }

  GLuint cube(const std::shared_ptr<const CubeImage>& c) {
    if (!c) return white_cube_;
    for (const auto& f : c->faces)
      if (!f || f->channels != 4 || f->width <= 0 || f->width != f->height ||
          f->pixels.size() < size_t(f->width) * size_t(f->height) * 4)
        return white_cube_;
    GpuTexture& t = cubes_[c.get()];
    if (t.id && t.version == c->version) return t.id;
    if (!t.id) glGenTextures(1, &t.id);
    t.source = c;
    t.version = c->version;
    glBindTexture(GL_TEXTURE_CUBE_MAP, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < 6; ++i) {
      const ScreenImage& f = *c->faces[size_t(i)];
      glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i), 0, GL_RGBA8, f.width, f.height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, f.pixels.data());
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    return t.id;
  }

  // Counts triangles handed to the GL and flushes a slice when enough are.
  void sliced(long long triangles) {
    if (slice_triangles_ <= 0) return;
    unflushed_ += triangles;
    if (unflushed_ < slice_triangles_) return;
    glFlush();
    unflushed_ = 0;
  }

  void count(bool mesh) {
    ++counts_->total;
    if (mesh) ++counts_->meshes;
  }

  // The frame into `out` (0: the window), the 3D at the frame's render
  // scale, the screen layer at full size.
  void draw_into(const RenderFrame& frame, DrawCounts& counts, GLuint out,
                 const std::function<void()>& before_out = {}) {
    counts_ = &counts;
    size_ = frame.size;
    quality_ = frame.quality;
    forget_dead();
    const float scale = std::clamp(quality_.render_scale, 0.25f, 1.0f);
    scene_size_ = glm::max(glm::ivec2(glm::round(glm::vec2(size_) * scale)), glm::ivec2(1));
    if (scene_.ensure(scene_size_, true, false)) {
      snapshot_.clear();
      shown_screen_.valid = false;
    }
    // The scene target still holds this picture: only the stretch and the
    // widgets are drawn again.
    counts.scene_kept = snapshot_.matches(frame);
    if (!counts.scene_kept) {
      // A picture drawn before the sun's map was ready is not kept: the next
      // frame draws it again with the map.
      if (draw_scene(frame)) snapshot_.record(frame);
      else snapshot_.clear();
    }
    // A still menu: the window shows this very picture already.
    const std::vector<ScreenQuad> no_quads;
    const std::vector<ScreenQuad>& quads = frame.draw_data ? frame.draw_data->screen() : no_quads;
    if (out == 0) {
      counts.picture_kept = counts.scene_kept && shown_screen_.same(frame.size, quads);
      if (!counts.picture_kept) shown_screen_.take(frame.size, quads);
    }
    // The 3D is handed over: `out` may be shown and drawn into from here.
    if (before_out) before_out();
    if (counts.picture_kept) {
      counts_ = nullptr;
      return;
    }
    stretch_scene(out);
    draw_screen(quads, out);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    counts_ = nullptr;
  }

  // The scene target over the whole of `out`: a quad with texture
  // coordinates 0..1 and a shader that only samples, which a software
  // rasteriser (llvmpipe) draws on its 8-bit fast path at about a sixth of
  // a general blit's cost. Nearest at 1:1, a plain copy; linear when
  // stretched.
  void stretch_scene(GLuint out) {
    glBindFramebuffer(GL_FRAMEBUFFER, out);
    glViewport(0, 0, size_.x, size_.y);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(stretch_.id);
    stretch_.set("u_image", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene_.color);
    glBindSampler(0, scene_size_ == size_ ? copy_sampler_ : clamp_sampler_);
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindSampler(0, 0);
  }

  // Every camera into the scene target, from a clear. False when the
  // picture lacks the sun's shadows the next frame will have.
  bool draw_scene(const RenderFrame& frame) {
    // Last frame's map serves while the quality level still asks for it.
    if (shadows_off_ || quality_.shadow_size != shadow_.size) shadow_.on = false;
    const bool had_map = shadow_.on;
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);  // fronts wind counter-clockwise in a left-handed world: clockwise on screen
    glCullFace(GL_BACK);
    glViewport(0, 0, scene_size_.x, scene_size_.y);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // A first camera with a sky or a colour of its own over the whole
    // picture leaves nothing of a colour clear to see.
    const bool covered = !frame.cameras.empty() &&
                         (frame.cameras[0].clear == CameraClear::Sky || frame.cameras[0].clear == CameraClear::Color) &&
                         frame.cameras[0].rect == glm::ivec4(0, 0, size_.x, size_.y);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Under a full-screen mask only the window's square is ever seen.
    window_ = {0, 0, scene_size_.x, scene_size_.y};
    if (frame.draw_data) {
      const glm::vec4 w = frame.draw_data->scene_window();
      if (w.z > w.x && w.w > w.y) {
        const glm::ivec2 lo(glm::floor(glm::vec2(w.x, w.y))), hi(glm::ceil(glm::vec2(w.z, w.w)));
        window_ = scene_rect({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
        glEnable(GL_SCISSOR_TEST);
        glScissor(window_.x, window_.y, window_.z, window_.w);
      }
    }
    glClear(covered ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    for (size_t i = 0; i < frame.cameras.size(); ++i) draw_camera(frame, frame.cameras[i], i);
    // The sun's map for the next frame, drawn after this one's cameras: a
    // software rasteriser has it done long before it is sampled, where a
    // map drawn first would hold every camera's pixels until it was done.
    // Shadows trail the world by one frame.
    // On the levels that keep a map for two frames, every other frame
    // draws none (the map stands).
    if (!had_map || ++shadow_.age >= std::max(quality_.shadow_every, 1)) {
      draw_shadow_map(frame);
      shadow_.age = 0;
    }
    return had_map || !shadow_.on;
  }

  // A window rectangle (origin top left) as GL's (origin bottom left) in
  // the scene target, which may be smaller than the window.
  glm::ivec4 scene_rect(const glm::ivec4& r) const {
    const glm::vec2 k = glm::vec2(scene_size_) / glm::vec2(size_);
    const int x0 = int(std::lround(float(r.x) * k.x)), x1 = int(std::lround(float(r.x + r.z) * k.x));
    const int y0 = int(std::lround(float(r.y) * k.y)), y1 = int(std::lround(float(r.y + r.w) * k.y));
    return {x0, scene_size_.y - y1, std::max(x1 - x0, 1), std::max(y1 - y0, 1)};
  }

  void draw_camera(const RenderFrame& frame, const CameraPass& cam, size_t camera_index) {
    const bool post = !cam.filters.empty() || !cam.blurs.empty();
    const glm::ivec4 out_rect = scene_rect(cam.rect);
    glm::ivec4 rect = out_rect;
    if (post) {
      const float k = std::clamp(quality_.post_scale, 0.25f, 1.0f);
      const glm::ivec2 size = glm::max(glm::ivec2(glm::round(glm::vec2(out_rect.z, out_rect.w) * k)), glm::ivec2(1));
      camera_.ensure(size, true, true);
      rect = {0, 0, size.x, size.y};
      if (cam.clear == CameraClear::DepthOnly || cam.clear == CameraClear::Nothing) {
        // The camera draws over what the cameras before it left.
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, camera_.fbo);
        glBlitFramebuffer(out_rect.x, out_rect.y, out_rect.x + out_rect.z, out_rect.y + out_rect.w, 0, 0, rect.z,
                          rect.w, GL_COLOR_BUFFER_BIT, size == glm::ivec2(out_rect.z, out_rect.w) ? GL_NEAREST : GL_LINEAR);
      }
      glBindFramebuffer(GL_FRAMEBUFFER, camera_.fbo);
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    }
    glViewport(rect.x, rect.y, rect.z, rect.w);
    glEnable(GL_SCISSOR_TEST);
    if (post) {
      glScissor(rect.x, rect.y, rect.z, rect.w);
    } else {
      // Only what the frame's screen layer leaves to see.
      const glm::ivec2 lo = glm::max(glm::ivec2(rect.x, rect.y), glm::ivec2(window_.x, window_.y));
      const glm::ivec2 hi = glm::min(glm::ivec2(rect.x + rect.z, rect.y + rect.w),
                                     glm::ivec2(window_.x + window_.z, window_.y + window_.w));
      glScissor(lo.x, lo.y, std::max(hi.x - lo.x, 0), std::max(hi.y - lo.y, 0));
    }
    glDepthMask(GL_TRUE);
    // The first camera straight onto the scene finds its depth just cleared.
    const bool fresh = camera_index == 0 && !post;
    switch (cam.clear) {
      case CameraClear::Sky:
        if (!fresh) glClear(GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClear::Color:
        glClearColor(cam.clear_color.r, cam.clear_color.g, cam.clear_color.b, cam.clear_color.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClear::DepthOnly:
        if (!fresh) glClear(GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClear::Nothing: break;
    }
    const size_t opaque = gather_meshes(frame, cam, camera_index);
    draw_meshes(frame, cam, 0, opaque);
    draw_contact_shadows(frame, cam);
    if (cam.clear == CameraClear::Sky) draw_sky(frame.atmosphere, cam);
    draw_meshes(frame, cam, opaque, visible_.size());
    if (frame.draw_data) draw_effects(frame, cam);
    if (post) apply_post(cam, out_rect);
    glDisable(GL_SCISSOR_TEST);
  }

  // Behind everything drawn so far: only where the depth is still clear.
  void draw_sky(const Atmosphere& a, const CameraPass& cam) {
    static const Material kDefaultSky;
    const Material& m = a.sky ? *a.sky : kDefaultSky;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    Program& p = m.reflection ? sky_cube_ : sky_;
    glUseProgram(p.id);
    p.set("u_inv_view_proj", glm::inverse(cam.projection * cam.view));
    p.set("u_camera_pos", cam.position);
    if (m.reflection) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_CUBE_MAP, cube(m.reflection));
      p.set("u_cube", 0);
    } else {
      p.set("u_top", m.sky_top);
      p.set("u_horizon", m.sky_horizon);
      p.set("u_bottom", m.sky_bottom);
    }
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    count(false);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
  }

  struct ShaderVariant {
    Program program;
    std::string error;
  };
  using VariantCache = std::unordered_map<uint32_t, ShaderVariant>;

  // The variant of a shader pair with those features defined, compiled on
  // first use.
  static ShaderVariant& variant(VariantCache& cache, const char* vert, const char* frag, uint32_t features,
                                std::vector<std::string_view> (*names)(uint32_t)) {
    auto [it, added] = cache.try_emplace(features);
    if (added) {
      it->second.error = link(vert, frag, it->second.program, names(features));
      if (!it->second.error.empty()) it->second.program.id = 0;
    }
    return it->second;
  }
  ShaderVariant& mesh_program(uint32_t features) {
    return variant(mesh_variants_, "mesh.vert", "mesh.frag", features, mesh_feature_names);
  }
  ShaderVariant& caster_program(bool skinned) {
    return variant(caster_variants_, "mesh.vert", "shadow.frag", skinned ? 1u : 0u, [](uint32_t f) {
      std::vector<std::string_view> names{"CASTER"};
      if (f) names.push_back("SKINNED");
      return names;
    });
  }
  ShaderVariant& effect_program(uint32_t features) {
    return variant(effect_variants_, "effect.vert", "effect.frag", features, effect_feature_names);
  }
  ShaderVariant& screen_program(uint32_t features) {
    return variant(screen_variants_, "screen.vert", "screen.frag", features, screen_feature_names);
  }

  static uint32_t screen_features_of(const ScreenQuad& q) {
    uint32_t f = 0;
    if (q.image) f |= kScreenImage;
    if (q.shape != ScreenShape::Rect && q.shape != ScreenShape::Glyph) f |= kScreenShapes;
    // A fill of the whole shape cuts nothing away.
    if (q.fill_amount < 1.0f) {
      if (q.fill == ScreenFill::Horizontal || q.fill == ScreenFill::Vertical) f |= kScreenFill;
      if (q.fill == ScreenFill::Radial) f |= kScreenRadial;
    }
    if (q.clip) f |= kScreenClip;
    return f;
  }

  uint32_t features_of(const Material& m, bool skinned, const Atmosphere& a, bool vertex_fog) const {
    uint32_t f = 0;
    if (skinned) f |= kMeshSkinned;
    if (m.texture) f |= kMeshTexture;
    if (m.reflection && m.reflectivity > 0.0f) f |= kMeshReflection;
    if (m.unlit) f |= kMeshUnlit;
    if (a.fog) f |= kMeshFog | (vertex_fog ? kMeshVertexFog : 0u);
    if (shadow_.on && !m.unlit) f |= kMeshShadow | (quality_.soft_shadows ? kMeshShadowSoft : 0u);
    if (m.ground) f |= kMeshGround;
    if (m.water) f |= kMeshWater;
    return f;
  }

  // Makes the variant for this material current, with the camera's and
  // the material's values.
  void use_material(const Material& m, uint32_t features, const RenderFrame& frame, const CameraPass& cam) {
    const Atmosphere& a = frame.atmosphere;
    Program& p = mesh_program(features).program;
    if (&p != program_) {
      program_ = &p;
      glUseProgram(p.id);
      p.set("u_view_proj", cam.projection * cam.view);
      p.set("u_camera_pos", cam.position);
      p.set("u_sun_dir", glm::length(a.sun_direction) > 0.0f ? glm::normalize(a.sun_direction) : glm::vec3(0, -1, 0));
      p.set("u_sun_color", a.sun_color);
      p.set("u_ambient", a.ambient);
      p.set("u_ground_ambient", a.ground_ambient);
      p.set("u_rim", a.rim);
      p.set("u_fog_color", glm::vec3(a.fog_color));
      p.set("u_fog_density", a.fog_density);
      p.set("u_texture", 0);
      p.set("u_reflection", 1);
      p.set("u_noise", 2);
      p.set("u_shadow", 3);
      if (features & kMeshShadow) {
        p.set("u_shadow_matrix", shadow_.matrix);
        p.set("u_shadow_texel", shadow_.texel);
        p.set("u_shadow_offset", shadow_.offset);
      }
    }
    if (m.ground) {
      const Material::Ground& g = m.ground_colors;
      p.set("u_ground_a", g.plain);
      p.set("u_ground_b", g.patches);
      p.set("u_ground_c", g.slopes);
      p.set("u_ground_d", g.high);
      p.set("u_ground_shape", glm::vec4(g.patch_scale, 0.0f, g.rock_from, g.rock_full));
      p.set("u_ground_heights", glm::vec2(g.high_from, g.high_full));
      glActiveTexture(GL_TEXTURE2);
      glBindTexture(GL_TEXTURE_2D, texture(noise_, true));
    }
    if (m.water) p.set("u_water_deep", m.water_deep);
    p.set("u_color", m.color);
    p.set("u_tint", m.tint);
    p.set("u_emission", m.emission);
    if (m.texture) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, texture(m.texture, true));
    }
    if (m.reflection && m.reflectivity > 0.0f) {
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_CUBE_MAP, cube(m.reflection));
      p.set("u_reflectivity", m.reflectivity);
    }
    if (m.double_sided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
  }

  // The detail level of an item for this camera (its mesh when it has one only).
  const std::shared_ptr<const MeshData>& level_mesh(const DrawItem& it, const CameraPass& cam, size_t camera_index,
                                                   const glm::vec3& centre) {
    if (!it.levels) return it.mesh;
    const float d = detail_distance(glm::distance(centre, cam.position), cam.projection);
    int8_t* shown = camera_index < size_t(kDetailCameras) ? &it.shown_levels[camera_index] : nullptr;
    const int level = pick_detail_level(*it.levels, d, shown ? *shown : -1);
    if (shown) *shown = int8_t(level);
    return (*it.levels)[size_t(level)].mesh;
  }

  static const Material* material_of(const DrawItem& it) {
    static const Material kPlain;
    return it.material ? it.material.get() : &kPlain;
  }

  // What the camera sees, at the level of detail it sees it, in the order
  // of their sort keys. The instance matrices go up in that order. Returns
  // the opaque count.
  size_t gather_meshes(const RenderFrame& frame, const CameraPass& cam, size_t camera_index) {
    visible_.clear();
    frustum_ = Frustum(cam.projection * cam.view);
    const Frustum& frustum = frustum_;
    for (size_t i = 0; i < frame.items.size(); ++i) {
      const DrawItem& it = frame.items[i];
      if (it.layer < 0 || it.layer >= 32 || !(cam.layer_mask & (1u << it.layer))) continue;
      // A skinned mesh's sphere holds it as posed this frame; its detail
      // level still goes by its object's place, as it walks.
      if (!frustum.sees(it.bounds)) continue;
      const glm::vec3 centre = it.mesh->skinned ? glm::vec3(it.model[3]) : it.bounds.centre;
      const Material* m = material_of(it);
      const std::shared_ptr<const MeshData>& mesh = level_mesh(it, cam, camera_index, centre);
      const uint32_t order = (m->transparent() ? kTransparentOrder : 0u) |
                             features_of(*m, mesh->skinned, frame.atmosphere, quality_.vertex_fog);
      visible_.push_back({order, m, mesh.get(), i, &it, &mesh});
    }
    std::sort(visible_.begin(), visible_.end());
    matrices_.clear();
    for (const Visible& v : visible_) matrices_.push_back(v.item->model);
    if (!matrices_.empty()) instance_vbo_.upload(matrices_.data(), matrices_.size() * sizeof(glm::mat4));
    size_t opaque = 0;
    while (opaque < visible_.size() && !(visible_[opaque].order & kTransparentOrder)) ++opaque;
    return opaque;
  }

  void draw_meshes(const RenderFrame& frame, const CameraPass& cam, size_t begin, size_t end) {
    if (begin >= end) return;
    program_ = nullptr;
    glBindSampler(0, quality_.trilinear ? repeat_sampler_ : repeat_bilinear_sampler_);
    glBindSampler(2, repeat_sampler_);
    if (shadow_.on) {
      glActiveTexture(GL_TEXTURE3);
      glBindTexture(GL_TEXTURE_2D, shadow_.depth);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    const bool transparent = (visible_[begin].order & kTransparentOrder) != 0;
    if (transparent) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    const Material* current = nullptr;
    uint32_t current_order = 0;
    for (size_t i = begin; i < end;) {
      const DrawItem* d = visible_[i].item;
      const std::shared_ptr<const MeshData>& mesh = *visible_[i].mesh;
      const Material* m = visible_[i].material;
      const uint32_t order = visible_[i].order;
      size_t j = i + 1;
      if (!mesh->skinned)
        while (j < end && visible_[j].material == m && visible_[j].mesh_key == mesh.get()) ++j;
      if (m != current || order != current_order) {
        use_material(*m, order & ~kTransparentOrder, frame, cam);
        current = m;
        current_order = order;
      }
      GpuMesh& g = gpu_mesh(mesh);
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_.id);
      const size_t base = i * sizeof(glm::mat4);
      for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              (void*)(base + c * sizeof(glm::vec4)));
      if (m->water) program_->set("u_water", glm::vec4(d->bounds.centre, d->bounds.radius));
      if (mesh->skinned) {
        const GLsizei n = GLsizei(std::min<size_t>(d->bones.size(), 64));
        if (n > 0) glUniformMatrix4fv(program_->loc("u_bones[0]"), n, GL_FALSE, glm::value_ptr(d->bones[0]));
      }
      long long triangles = (long long)(g.count / 3) * (long long)(j - i);
      if (j - i == 1 && mesh->clusters.size() > 1) triangles = draw_clusters(*mesh, d->model);
      else glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, GLsizei(j - i));
      count(true);
      counts_->mesh_triangles += triangles;
      sliced(triangles);
      i = j;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    glBindSampler(0, 0);
    glBindSampler(2, 0);
  }

  // The clusters of one placed mesh that the camera sees, neighbours in
  // the index buffer joined, in one draw. Returns the triangles drawn.
  long long draw_clusters(const MeshData& mesh, const glm::mat4& model) {
    const Frustum& frustum = frustum_;
    cluster_counts_.clear();
    cluster_offsets_.clear();
    long long indices = 0;
    uint32_t end = UINT32_MAX;  // where the last run ends
    for (const MeshCluster& c : mesh.clusters) {
      if (!frustum.sees(BoundingSphere{c.centre, c.radius}.placed(model))) continue;
      if (c.first_index == end) {
        cluster_counts_.back() += GLsizei(c.index_count);
      } else {
        cluster_counts_.push_back(GLsizei(c.index_count));
        cluster_offsets_.push_back(reinterpret_cast<const void*>(size_t(c.first_index) * sizeof(uint32_t)));
      }
      end = c.first_index + c.index_count;
      indices += c.index_count;
    }
    if (!cluster_counts_.empty())
      glMultiDrawElements(GL_TRIANGLES, cluster_counts_.data(), GL_UNSIGNED_INT, cluster_offsets_.data(),
                          GLsizei(cluster_counts_.size()));
    return indices / 3;
  }

  // Indices of two triangles a quad for at least `quads` quads, in the
  // effect vertex array (whose binding keeps the buffer).
  void ensure_quad_indices(size_t quads) {
    if (quads <= quad_capacity_) return;
    quad_capacity_ = std::max(quads, quad_capacity_ * 2);
    std::vector<uint32_t> indices;
    indices.reserve(quad_capacity_ * 6);
    for (uint32_t q = 0; q < uint32_t(quad_capacity_); ++q)
      for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + k);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad_ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
  }

  // The camera the sun's shadows are laid out for: the first that draws
  // the world under the sky (the player's view), else the first.
  static const CameraPass* world_camera(const RenderFrame& frame) {
    for (const CameraPass& c : frame.cameras)
      if (c.clear == CameraClear::Sky) return &c;
    return frame.cameras.empty() ? nullptr : &frame.cameras[0];
  }

  // The sun's depth over the ground ahead of the world camera, into a map
  // of the quality level's size, for the frame after this one. The map's square is fixed in size and its
  // centre moves in whole texels, so that shadow edges stand still as the
  // view turns and walks instead of crawling.
  void draw_shadow_map(const RenderFrame& frame) {
    shadow_.on = false;
    glBindVertexArray(0);
    const CameraPass* cam = world_camera(frame);
    const int size = shadows_off_ ? 0 : quality_.shadow_size;
    if (!cam || size <= 0 || quality_.shadow_distance <= 0.0f) return;
    const float reach = quality_.shadow_distance;
    const Atmosphere& a = frame.atmosphere;
    const glm::vec3 sun = glm::length(a.sun_direction) > 0.0f ? glm::normalize(a.sun_direction) : glm::vec3(0, -1, 0);
    glm::vec3 ahead = glm::vec3(glm::inverse(cam->view)[2]);
    ahead.y = 0.0f;
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);
    // A circle that holds the view's ground out to `reach` (and a little
    // behind, for what stands beside the hunter).
    const float radius = reach * 0.62f;
    const glm::vec3 centre = cam->position + ahead * (reach * 0.42f);
    const float depth = 300.0f;
    const glm::vec3 up = std::abs(sun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 view = glm::lookAtLH(centre - sun * (depth * 0.5f), centre, up);
    glm::mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, depth);
    // Whole texels: where the world's origin falls in the map is rounded.
    const glm::vec4 origin = proj * view * glm::vec4(0, 0, 0, 1);
    const glm::vec2 texels = glm::vec2(origin) * (float(size) * 0.5f);
    const glm::vec2 shift = (glm::round(texels) - texels) * (2.0f / float(size));
    proj = glm::translate(glm::mat4(1.0f), glm::vec3(shift, 0.0f)) * proj;
    const glm::mat4 light = proj * view;

    if (shadow_.size != size) {
      if (shadow_.fbo) glDeleteFramebuffers(1, &shadow_.fbo);
      if (shadow_.depth) glDeleteTextures(1, &shadow_.depth);
      glGenFramebuffers(1, &shadow_.fbo);
      glGenTextures(1, &shadow_.depth);
      glBindTexture(GL_TEXTURE_2D, shadow_.depth);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
      glBindFramebuffer(GL_FRAMEBUFFER, shadow_.fbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_.depth, 0);
      const GLenum none = GL_NONE;
      glDrawBuffers(1, &none);
      glReadBuffer(GL_NONE);
      shadow_.size = size;
    }
    // What stands in the map's box casts, at the detail the view shows it.
    frustum_ = Frustum(light);
    casters_.clear();
    uint32_t seen_layers = 0;
    for (const CameraPass& c : frame.cameras) seen_layers |= c.layer_mask;
    for (size_t i = 0; i < frame.items.size(); ++i) {
      const DrawItem& it = frame.items[i];
      if (!it.casts_shadow || it.layer < 0 || it.layer >= 32 || !(seen_layers & (1u << it.layer))) continue;
      if (!frustum_.sees(it.bounds)) continue;
      const std::shared_ptr<const MeshData>* mesh = &it.mesh;
      if (it.levels && !it.levels->empty()) {
        const float d = detail_distance(glm::distance(it.bounds.centre, cam->position), cam->projection);
        mesh = &(*it.levels)[size_t(pick_detail_level(*it.levels, d, -1))].mesh;
      }
      casters_.push_back({(*mesh)->skinned ? 1u : 0u, nullptr, mesh->get(), i, &it, mesh});
    }
    std::sort(casters_.begin(), casters_.end());
    matrices_.clear();
    for (const Visible& v : casters_) matrices_.push_back(v.item->model);
    if (!matrices_.empty()) instance_vbo_.upload(matrices_.data(), matrices_.size() * sizeof(glm::mat4));

    glBindFramebuffer(GL_FRAMEBUFFER, shadow_.fbo);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    Program* current = nullptr;
    for (size_t i = 0; i < casters_.size();) {
      const Visible& v = casters_[i];
      const MeshData& mesh = **v.mesh;
      size_t j = i + 1;
      if (!mesh.skinned)
        while (j < casters_.size() && casters_[j].mesh_key == v.mesh_key) ++j;
      Program& p = caster_program(mesh.skinned).program;
      if (!p.id) break;
      if (&p != current) {
        current = &p;
        glUseProgram(p.id);
        p.set("u_view_proj", light);
      }
      GpuMesh& g = gpu_mesh(*v.mesh);
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_.id);
      const size_t base = i * sizeof(glm::mat4);
      for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4), (void*)(base + c * sizeof(glm::vec4)));
      if (mesh.skinned) {
        const GLsizei n = GLsizei(std::min<size_t>(v.item->bones.size(), 64));
        if (n > 0) glUniformMatrix4fv(p.loc("u_bones[0]"), n, GL_FALSE, glm::value_ptr(v.item->bones[0]));
      }
      glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, GLsizei(j - i));
      count(false);
      ++counts_->shadow_draws;
      const long long triangles = (long long)(g.count / 3) * (long long)(j - i);
      counts_->shadow_triangles += triangles;
      sliced(triangles);
      i = j;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindVertexArray(0);
    // From world to the map's texture coordinates and depth, 0..1.
    const glm::mat4 to_texture = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    shadow_.matrix = to_texture * light;
    shadow_.texel = 1.0f / float(size);
    shadow_.offset = 2.0f * radius / float(size) * 1.5f;
    shadow_.centre = centre;
    shadow_.radius = radius;
    shadow_.on = true;
  }

  // A soft dark patch at the feet of each animal the sun's map does not
  // reach (all of them when there is no map), so that none floats.
  void draw_contact_shadows(const RenderFrame& frame, const CameraPass& cam) {
    effect_vertices_.clear();
    const Frustum& frustum = frustum_;
    for (const DrawItem& it : frame.items) {
      if (!it.mesh || !it.mesh->skinned || it.layer < 0 || it.layer >= 32 || !(cam.layer_mask & (1u << it.layer)))
        continue;
      const glm::vec3 foot(it.model[3]);
      if (shadow_.on) {
        // Inside the map's circle (its fading rim excepted) the sun's own shadow shows.
        const glm::vec2 off(foot.x - shadow_.centre.x, foot.z - shadow_.centre.z);
        if (glm::length(off) < shadow_.radius * 0.75f) continue;
      }
      if (!frustum.sees(it.bounds)) continue;
      glm::vec3 along(it.model[2]);
      along.y = 0.0f;
      along = glm::length(along) > 1e-4f ? glm::normalize(along) : glm::vec3(0, 0, 1);
      const glm::vec3 side(along.z, 0.0f, -along.x);
      const float r = it.bounds.radius;
      const glm::vec3 a = along * (r * 0.85f), b = side * (r * 0.5f), lift(0.0f, 0.06f, 0.0f);
      const glm::vec2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      const glm::vec3 corners[4] = {foot - a - b + lift, foot + a - b + lift, foot + a + b + lift, foot - a + b + lift};
      for (int k = 0; k < 4; ++k) effect_vertices_.push_back({corners[k], uv[k], glm::vec4(0.0f, 0.0f, 0.0f, 0.5f)});
    }
    if (effect_vertices_.empty()) return;
    Program& p = effect_program(uint32_t(EffectSprite::SoftDot) | (frame.atmosphere.fog ? kEffectFog : 0u)).program;
    if (!p.id) return;
    glUseProgram(p.id);
    p.set("u_view_proj", cam.projection * cam.view);
    p.set("u_camera_pos", cam.position);
    // Far out the patch takes the fog's colour, as the ground under it does.
    p.set("u_fog_color", glm::vec3(frame.atmosphere.fog_color));
    p.set("u_fog_density", frame.atmosphere.fog_density);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    glBindVertexArray(effect_vao_);
    effect_vbo_.upload(effect_vertices_.data(), effect_vertices_.size() * sizeof(EffectVertex));
    const size_t quads = effect_vertices_.size() / 4;
    ensure_quad_indices(quads);
    glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, nullptr);
    count(false);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
  }

  void draw_effects(const RenderFrame& frame, const CameraPass& cam) {
    const FrameDrawData& dd = *frame.draw_data;
    if (dd.effects().empty() && dd.trails().empty()) return;
    const glm::mat4 cam_world = glm::inverse(cam.view);
    const glm::vec3 right(cam_world[0]), up(cam_world[1]);
    auto sees = [&](int layer) { return layer >= 0 && layer < 32 && (cam.layer_mask & (1u << layer)); };
    // The variant of a shape, in the frame's fog, made ready once a pass.
    Program* current = nullptr;
    auto use = [&](uint32_t shape) {
      Program& p = effect_program(shape | (frame.atmosphere.fog ? kEffectFog : 0u)).program;
      if (&p == current) return p.id != 0;
      current = &p;
      glUseProgram(p.id);
      p.set("u_view_proj", cam.projection * cam.view);
      p.set("u_camera_pos", cam.position);
      p.set("u_fog_color", glm::vec3(frame.atmosphere.fog_color));
      p.set("u_fog_density", frame.atmosphere.fog_density);
      return p.id != 0;
    };
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBindVertexArray(effect_vao_);
    auto blend = [](EffectBlend b) {
      if (b == EffectBlend::Additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    };
    // Four corners a particle; the quad index buffer makes its two triangles.
    auto push_quad = [&](const glm::vec3 c[4], const glm::vec4& color) {
      const glm::vec2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (int k = 0; k < 4; ++k) effect_vertices_.push_back({c[k], uv[k], color});
    };
    // Weather falls all round the player: what is out of view is left out
    // before it costs four vertices and two triangles.
    const Frustum& frustum = frustum_;
    for (const EffectBatch& b : dd.effects()) {
      if (!sees(b.layer) || b.particles.empty()) continue;
      effect_vertices_.clear();
      for (const EffectParticle& p : b.particles) {
        const float streak = glm::length(p.stretch);
        if (!frustum.sees(p.position, 0.5f * (p.size + streak))) continue;
        glm::vec3 corners[4];
        if (streak > 0.0f) {
          const glm::vec3 to_cam = cam.position - p.position;
          glm::vec3 side = glm::cross(p.stretch, to_cam);
          side = glm::length(side) > 0.0f ? glm::normalize(side) * (p.size * 0.5f) : right * (p.size * 0.5f);
          const glm::vec3 half = p.stretch * 0.5f;
          corners[0] = p.position - side - half;
          corners[1] = p.position + side - half;
          corners[2] = p.position + side + half;
          corners[3] = p.position - side + half;
        } else {
          const float r = glm::radians(p.rotation_degrees);
          const glm::vec3 rx = (right * std::cos(r) + up * std::sin(r)) * (p.size * 0.5f);
          const glm::vec3 ry = (up * std::cos(r) - right * std::sin(r)) * (p.size * 0.5f);
          corners[0] = p.position - rx - ry;
          corners[1] = p.position + rx - ry;
          corners[2] = p.position + rx + ry;
          corners[3] = p.position - rx + ry;
        }
        push_quad(corners, p.color);
      }
      if (effect_vertices_.empty()) continue;
      if (!use(uint32_t(b.sprite))) continue;
      blend(b.blend);
      effect_vbo_.upload(effect_vertices_.data(), effect_vertices_.size() * sizeof(EffectVertex));
      const size_t quads = effect_vertices_.size() / 4;
      ensure_quad_indices(quads);
      counts_->effect_quads += (long long)quads;
      glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, nullptr);
      count(false);
    }
    for (const TrailStrip& t : dd.trails()) {
      if (!sees(t.layer) || t.points.size() < 2) continue;
      effect_vertices_.clear();
      const size_t n = t.points.size();
      std::vector<EffectVertex>& edge = trail_edge_;
      edge.clear();
      for (size_t i = 0; i < n; ++i) {
        const glm::vec3 tangent = t.points[std::min(i + 1, n - 1)] - t.points[i > 0 ? i - 1 : 0];
        glm::vec3 side = glm::cross(tangent, cam.position - t.points[i]);
        const float w = i < t.widths.size() ? t.widths[i] : (t.widths.empty() ? 0.1f : t.widths.back());
        const glm::vec4 c = i < t.colors.size() ? t.colors[i] : (t.colors.empty() ? glm::vec4(1.0f) : t.colors.back());
        side = glm::length(side) > 0.0f ? glm::normalize(side) * (w * 0.5f) : glm::vec3(0.0f);
        const float u = float(i) / float(n - 1);
        edge.push_back({t.points[i] - side, {u, -1.0f}, c});
        edge.push_back({t.points[i] + side, {u, 1.0f}, c});
      }
      for (size_t i = 0; i + 1 < n; ++i)
        for (size_t k : {0, 1, 2, 1, 3, 2}) effect_vertices_.push_back(edge[i * 2 + k]);
      if (!use(kEffectTrail)) continue;
      blend(t.blend);
      effect_vbo_.upload(effect_vertices_.data(), effect_vertices_.size() * sizeof(EffectVertex));
      glDrawArrays(GL_TRIANGLES, 0, GLsizei(effect_vertices_.size()));
      count(false);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
  }

  // Runs the camera's effects from its own target, ping-ponging between
  // targets. At the camera's full size the last one goes straight into the
  // frame at the camera's rectangle; below it every pass runs at the
  // target's size (a many-tap blur costs a quarter at half size) and the
  // result is stretched into the rectangle.
  void apply_post(const CameraPass& cam, const glm::ivec4& out_rect) {
    const glm::ivec2 size = camera_.size;
    const bool direct = size == glm::ivec2(out_rect.z, out_rect.w);
    ping_.ensure(size, false, false);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(empty_vao_);
    const size_t total = cam.filters.size() + cam.blurs.size();
    GLuint source = camera_.color;
    size_t step = 0;
    auto begin_pass = [&]() {
      const bool last = ++step == total && direct;
      // Alternate the camera's own colour and the spare one.
      GLuint dest_fbo = last ? scene_.fbo : (source == camera_.color ? ping_.fbo : camera_.fbo);
      glBindFramebuffer(GL_FRAMEBUFFER, dest_fbo);
      if (last) glViewport(out_rect.x, out_rect.y, out_rect.z, out_rect.w);
      else glViewport(0, 0, size.x, size.y);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, source);
      return last ? 0u : (source == camera_.color ? ping_.color : camera_.color);
    };
    for (const ColorFilterPass& f : cam.filters) {
      const GLuint next = begin_pass();
      glUseProgram(filter_.id);
      filter_.set("u_image", 0);
      const int n = int(std::min<size_t>(f.ramp.size(), 8));
      if (n > 0) glUniform3fv(filter_.loc("u_ramp[0]"), n, glm::value_ptr(f.ramp[0]));
      filter_.set("u_ramp_count", n);
      filter_.set("u_tint", f.tint);
      filter_.set("u_strength", f.strength);
      filter_.set("u_heat", f.heat);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      count(false);
      source = next;
    }
    for (const FocusBlurPass& b : cam.blurs) {
      const GLuint next = begin_pass();
      glUseProgram(blur_.id);
      blur_.set("u_image", 0);
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, camera_.depth);
      blur_.set("u_depth", 1);
      blur_.set("u_texel", glm::vec2(1.0f / float(size.x), 1.0f / float(size.y)));
      blur_.set("u_near", cam.near_plane);
      blur_.set("u_far", cam.far_plane);
      blur_.set("u_focus_distance", b.focus_distance);
      blur_.set("u_focus_range", b.focus_range);
      blur_.set("u_max_radius", b.max_radius);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      count(false);
      source = next;
    }
    if (!direct) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, source == camera_.color ? camera_.fbo : ping_.fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene_.fbo);
      glBlitFramebuffer(0, 0, size.x, size.y, out_rect.x, out_rect.y, out_rect.x + out_rect.z, out_rect.y + out_rect.w,
                        GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindVertexArray(0);
  }

  void draw_screen(const std::vector<ScreenQuad>& quads, GLuint out) {
    if (quads.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, out);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, size_.x, size_.y);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindSampler(0, clamp_sampler_);
    glBindVertexArray(screen_vao_);
    screen_instances_.clear();
    for (const ScreenQuad& q : quads)
      screen_instances_.push_back({glm::vec4(q.min, q.max), glm::vec4(q.uv_min, q.uv_max), q.color,
                                   glm::vec4(float(q.shape), q.shape_param, float(q.fill), std::clamp(q.fill_amount, 0.0f, 1.0f)),
                                   glm::vec4(float(q.fill_origin), q.fill_clockwise ? 1.0f : 0.0f, q.clip ? 1.0f : 0.0f, q.image ? 1.0f : 0.0f),
                                   glm::vec4(q.clip_min, q.clip_max)});
    screen_vbo_.upload(screen_instances_.data(), screen_instances_.size() * sizeof(ScreenInstance));
    // Consecutive quads go in one draw while they need no second picture
    // (plain shapes join any run); order is kept. Each draw's variant has
    // what its quads need.
    Program* current = nullptr;
    for (size_t i = 0; i < quads.size();) {
      const ScreenImage* img = nullptr;
      std::shared_ptr<const ScreenImage> bound;
      uint32_t features = 0;
      size_t j = i;
      for (; j < quads.size(); ++j) {
        const ScreenImage* q = quads[j].image.get();
        if (q && img && q != img) break;
        if (q && !img) {
          img = q;
          bound = quads[j].image;
        }
        features |= screen_features_of(quads[j]);
      }
      Program& p = screen_program(features).program;
      if (&p != current) {
        current = &p;
        glUseProgram(p.id);
        p.set("u_screen", glm::vec2(size_));
        p.set("u_image", 0);
      }
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, texture(bound, false));
      p.set("u_image_channels", img ? img->channels : 4);
      for (GLuint a = 0; a < 6; ++a)
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(ScreenInstance),
                              (void*)(i * sizeof(ScreenInstance) + sizeof(glm::vec4) * a));
      glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(j - i));
      count(false);
      i = j;
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindSampler(0, 0);
  }

  VariantCache mesh_variants_, screen_variants_, effect_variants_, caster_variants_;
  // The sun's shadow map of this frame.
  struct ShadowMap {
    GLuint fbo = 0, depth = 0;
    int size = 0;
    bool on = false;  // drawn this frame, for the cameras to sample
    glm::mat4 matrix{1.0f};
    float texel = 0.0f, offset = 0.0f, radius = 0.0f;
    glm::vec3 centre{0.0f};
    int age = 0;  // frames since it was drawn
  };
  ShadowMap shadow_;
  std::vector<Visible> casters_;
  // Tiling value noise (three scales in red, green and blue) that colours the ground.
  std::shared_ptr<const ScreenImage> noise_ = make_noise_image(128);
  Program* program_ = nullptr;  // the mesh variant in use
  Program sky_, sky_cube_, filter_, blur_, stretch_;
  GLuint empty_vao_ = 0, effect_vao_ = 0, screen_vao_ = 0;
  StreamBuffer instance_vbo_, effect_vbo_, screen_vbo_;
  GLuint quad_ibo_ = 0;
  size_t quad_capacity_ = 0;
  GLuint white_2d_ = 0, white_cube_ = 0;
  GLuint repeat_sampler_ = 0, repeat_bilinear_sampler_ = 0, clamp_sampler_ = 0, copy_sampler_ = 0;
  std::unordered_map<const MeshData*, GpuMesh> meshes_;
  std::unordered_map<const void*, GpuTexture> textures_;
  std::unordered_map<const void*, GpuTexture> cubes_;
  Target scene_, capture_, camera_, ping_;
  SceneSnapshot snapshot_;  // what the scene target's picture was drawn from
  // The screen layer of the picture last drawn into the window, by value
  // (and each picture's version, which may change in place).
  struct ShownScreen {
    bool valid = false;
    glm::ivec2 size{0};
    std::vector<ScreenQuad> quads;
    std::vector<uint32_t> versions;

    static bool same_quad(const ScreenQuad& a, const ScreenQuad& b) {
      return a.min == b.min && a.max == b.max && a.color == b.color && a.image == b.image && a.uv_min == b.uv_min &&
             a.uv_max == b.uv_max && a.shape == b.shape && a.shape_param == b.shape_param && a.fill == b.fill &&
             a.fill_amount == b.fill_amount && a.fill_origin == b.fill_origin &&
             a.fill_clockwise == b.fill_clockwise && a.clip == b.clip && a.clip_min == b.clip_min &&
             a.clip_max == b.clip_max;
    }
    bool same(glm::ivec2 s, const std::vector<ScreenQuad>& q) const {
      if (!valid || s != size || q.size() != quads.size()) return false;
      for (size_t i = 0; i < q.size(); ++i)
        if (!same_quad(q[i], quads[i]) || (q[i].image && q[i].image->version != versions[i])) return false;
      return true;
    }
    void take(glm::ivec2 s, const std::vector<ScreenQuad>& q) {
      valid = true;
      size = s;
      quads = q;
      versions.resize(q.size());
      for (size_t i = 0; i < q.size(); ++i) versions[i] = q[i].image ? q[i].image->version : 0;
    }
  };
  ShownScreen shown_screen_;
  glm::ivec2 size_{0}, scene_size_{0};
  glm::ivec4 window_{0};  // of the scene target (GL's origin), the part the screen layer leaves to see
  RenderQuality quality_;
  DrawCounts* counts_ = nullptr;
  bool drawn_ = false;
  bool abandoned_ = false;
  long long slice_triangles_ = 0;  // 0: one flush a frame, at its end
  bool shadows_off_ = false;
  long long unflushed_ = 0;
  Frustum frustum_;  // the camera being drawn's, from gather_meshes
  std::vector<Visible> visible_;
  std::vector<glm::mat4> matrices_;
  std::vector<GLsizei> cluster_counts_;
  std::vector<const void*> cluster_offsets_;
  std::vector<EffectVertex> effect_vertices_, trail_edge_;
  std::vector<ScreenInstance> screen_instances_;
};

}  // namespace

std::unique_ptr<RenderBackend> make_gl_backend(std::string& error) {
  auto b = std::make_unique<GlBackend>();
  error = b->init();
  if (!error.empty()) return nullptr;
  return b;
}

}  // namespace hs
