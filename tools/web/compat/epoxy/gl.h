// The GL entry points of the browser build: WebGL 2, which is OpenGL ES
// 3.0, with what the desktop renderer uses beyond it mapped onto ES 3.0.
#pragma once

#include <GLES3/gl3.h>

#ifdef __cplusplus
// ES 3.0 has no multi-draw: one draw per range of indices.
inline void glMultiDrawElements(GLenum mode, const GLsizei* counts, GLenum type, const void* const* offsets,
                                GLsizei ranges) {
  for (GLsizei i = 0; i < ranges; ++i) glDrawElements(mode, counts[i], type, offsets[i]);
}
#endif

// The desktop renderer lays its scene targets out blue first; ES 3.0 takes
// only RGBA for an RGBA8 texture, and the targets hold no uploaded pixels.
#ifndef GL_BGRA
#define GL_BGRA GL_RGBA
#endif
