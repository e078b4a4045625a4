// The one gate between drawing code and OpenGL state. It remembers the
// current program, the 2D texture bound on each of the first 16 units, the
// active unit, the blend factors, the vertex array object and the enabled
// vertex attributes, and skips every GL call that would change nothing.
// Drawing code changes this state only through these functions; a call made
// around them leaves the cache believing something GL no longer holds.
#pragma once

#include <cstdint>

#include "engine/platform/GL.h"

namespace engine::GL {

// Texture units the cache tracks; units beyond are a caller's error.
inline constexpr GLuint kMaxTextureUnits = 16;
// Vertex attribute bits the cache tracks (bit i = attribute location i).
inline constexpr int kMaxVertexAttribs = 16;

// Forgets everything: the next request of each kind reaches GL. Also resets
// the Director's matrix stacks. Run when the GL context may have changed.
void invalidateStateCache();

// The Director calls it after every projection change; the programs read the
// projection when they draw, so nothing is cached here.
void setProjectionMatrixDirty();

void useProgram(GLuint program);
// Forgets the program if it is current, then deletes it.
void deleteProgram(GLuint program);

void bindTexture2D(GLuint texture);
void bindTexture2DN(GLuint unit, GLuint texture);
void bindTextureN(GLuint unit, GLuint texture, GLenum target);
// Every unit holding the texture forgets it, so a later bind of a reused name
// reaches GL; then the texture is deleted.
void deleteTexture(GLuint texture);

// GL_ONE, GL_ZERO turns blending off; any other pair turns it on.
void blendFunc(GLenum source, GLenum destination);

// Does nothing where vertex array objects are not used (GLVertexArrays.h).
void bindVAO(GLuint vao);
// Unbinds any vertex array object, then enables exactly the attributes whose
// bits are set and disables the rest.
void enableVertexAttribs(std::uint32_t flags);

}  // namespace engine::GL
