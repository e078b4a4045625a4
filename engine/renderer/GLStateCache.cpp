/*
 * Records the GL state last set through these functions in file-level variables and compares each
 * request against them, calling GL only when the value differs. Invalidation sets the program,
 * textures, active unit and blend records to a value no real request matches, and sets the VAO and
 * attributes to zero, so the first such request after a context change reaches GL. Deleting a
 * program or texture clears the records holding it, so a reused name is bound again.
 */
#include "engine/renderer/GLStateCache.h"

#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "engine/renderer/GLVertexArrays.h"

namespace engine::GL {

namespace {

// A value GL never reports for these: the next request always reaches GL.
constexpr GLuint kUnknown = ~0u;

GLuint currentProgram = kUnknown;
GLuint boundTexture[kMaxTextureUnits] = {kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
                                         kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
                                         kUnknown, kUnknown, kUnknown, kUnknown};
GLenum blendSource = kUnknown;
GLenum blendDestination = kUnknown;
GLenum activeTexture = kUnknown;
// Starts at 0, the unbound object, so bindVAO(0) is skipped while this still holds 0.
GLuint currentVAO = 0;
std::uint32_t attributeFlags = 0;

}  // namespace

void invalidateStateCache() {
    if (Director* director = Director::findInstance()) director->resetMatrixStack();
    currentProgram = kUnknown;
    for (GLuint& texture : boundTexture)
        texture = kUnknown;
    blendSource = kUnknown;
    blendDestination = kUnknown;
    // A new context starts on unit 0 whatever was cached for the old one; an
    // unknown unit costs one glActiveTexture, a wrong one binds to the wrong
    // unit.
    activeTexture = kUnknown;
    currentVAO = 0;
    attributeFlags = 0;
}

void setProjectionMatrixDirty() {}

void useProgram(GLuint program) {
    if (program == currentProgram) return;
    currentProgram = program;
    glUseProgram(program);
}

void deleteProgram(GLuint program) {
    if (program == currentProgram) currentProgram = kUnknown;
    glDeleteProgram(program);
}

void bindTexture2D(GLuint texture) {
    bindTextureN(0, texture, GL_TEXTURE_2D);
}

void bindTexture2DN(GLuint unit, GLuint texture) {
    bindTextureN(unit, texture, GL_TEXTURE_2D);
}

void bindTextureN(GLuint unit, GLuint texture, GLenum target) {
    ENGINE_ASSERT(unit < kMaxTextureUnits);
    if (boundTexture[unit] == texture) return;
    boundTexture[unit] = texture;
    // The active unit is switched only when it differs: binding on unit 3 selects GL_TEXTURE0 + 3
    // once, and later binds on unit 3 skip glActiveTexture.
    if (activeTexture != GL_TEXTURE0 + unit) {
        activeTexture = GL_TEXTURE0 + unit;
        glActiveTexture(activeTexture);
    }
    glBindTexture(target, texture);
}

void deleteTexture(GLuint texture) {
    for (GLuint& bound : boundTexture) {
        if (bound == texture) bound = kUnknown;
    }
    glDeleteTextures(1, &texture);
}

void blendFunc(GLenum source, GLenum destination) {
    if (source == blendSource && destination == blendDestination) return;
    blendSource = source;
    blendDestination = destination;
    // This pair turns blending off instead of setting factors; the cached pair still records it,
    // so a repeated call is skipped.
    if (source == GL_ONE && destination == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(source, destination);
    }
}

void bindVAO(GLuint vao) {
    const VertexArrayFunctions* functions = vertexArrays();
    // Without VAO entry points the cache is left untouched, so currentVAO keeps its last value.
    if (!functions || vao == currentVAO) return;
    currentVAO = vao;
    functions->bindVertexArray(vao);
}

void enableVertexAttribs(std::uint32_t flags) {
    bindVAO(0);
    for (int i = 0; i < kMaxVertexAttribs; ++i) {
        const std::uint32_t bit = 1u << i;
        const bool wanted = (flags & bit) != 0;
        // Only bits that differ from the cached set reach GL: with cached 0b001 and flags 0b101,
        // only location 2 is enabled.
        if (wanted == ((attributeFlags & bit) != 0)) continue;
        if (wanted) {
            glEnableVertexAttribArray(i);
        } else {
            glDisableVertexAttribArray(i);
        }
    }
    attributeFlags = flags;
}

}  // namespace engine::GL
