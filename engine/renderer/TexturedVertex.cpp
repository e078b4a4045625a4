#include "engine/renderer/TexturedVertex.h"

#include <cstdint>

#include "engine/platform/GL.h"
#include "engine/renderer/GLProgram.h"

namespace engine {

void setTexturedVertexPointers(const void* first) {
    constexpr GLsizei kStride = sizeof(TexturedVertex);
    // Integer arithmetic: a buffer offset is not a pointer into anything.
    const auto base = reinterpret_cast<std::uintptr_t>(first);
    const auto at = [base](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, kStride,
                          at(offsetof(TexturedVertex, vertices)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          at(offsetof(TexturedVertex, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, kStride,
                          at(offsetof(TexturedVertex, texCoords)));
}

}  // namespace engine
