#include "engine/renderer/TexturedVertex.h"

#include <cstdint>

#include "engine/platform/GL.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/GLVertexArrays.h"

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

void createQuadBuffers(GLuint& vao, GLuint (&buffers)[2], const void* quads, GLsizeiptr quadBytes,
                       const void* indices, GLsizeiptr indexBytes) {
    const GL::VertexArrayFunctions* functions = GL::vertexArrays();
    if (functions) {
        functions->genVertexArrays(1, &vao);
        GL::bindVAO(vao);
    }
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, quadBytes, quads, GL_DYNAMIC_DRAW);
    if (functions) {
        for (GLuint location : {GLProgram::VERTEX_ATTRIB_POSITION, GLProgram::VERTEX_ATTRIB_COLOR,
                                GLProgram::VERTEX_ATTRIB_TEX_COORD})
            glEnableVertexAttribArray(location);
        setTexturedVertexPointers();
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, indices, GL_STATIC_DRAW);
    if (functions) GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

}  // namespace engine
