/*
 * Defines the two vertex layouts and fills the buffers that stream quads. Each layout pairs the
 * attribute flags to enable with a function that points those attributes at vertices; both
 * functions share the position, colour and texture coordinate pointers and differ in stride and
 * the batched texture slot. createQuadBuffers uploads a dynamic vertex buffer and a static index
 * buffer and, when vertex array functions exist, records the attribute setup in a new VAO.
 */
#include "engine/renderer/TexturedVertex.h"

#include <cstdint>

#include "engine/platform/GL.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/GLVertexArrays.h"

namespace engine {

namespace {

// Integer arithmetic: a buffer offset is not a pointer into anything.
const void* offsetFrom(const void* first, std::size_t offset) {
    return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(first) + offset);
}

void pointTexturedAttributes(const void* first, GLsizei stride) {
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          offsetFrom(first, offsetof(TexturedVertex, vertices)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          offsetFrom(first, offsetof(TexturedVertex, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          offsetFrom(first, offsetof(TexturedVertex, texCoords)));
}

void setTexturedVertexPointers(const void* first) {
    pointTexturedAttributes(first, sizeof(TexturedVertex));
}

// BatchedVertex begins with a TexturedVertex, so the shared offsets still hold; only the stride
// changes, 28 bytes instead of 24.
void setBatchedVertexPointers(const void* first) {
    constexpr GLsizei kStride = sizeof(BatchedVertex);
    pointTexturedAttributes(first, kStride);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEXTURE_SLOT, 1, GL_FLOAT, GL_FALSE, kStride,
                          offsetFrom(first, offsetof(BatchedVertex, textureSlot)));
}

}  // namespace

const VertexLayout kTexturedVertexLayout = {GLProgram::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX,
                                            &setTexturedVertexPointers};
const VertexLayout kBatchedVertexLayout = {
    GLProgram::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX | GLProgram::VERTEX_ATTRIB_FLAG_TEXTURE_SLOT,
    &setBatchedVertexPointers};

void createQuadBuffers(GLuint& vao, GLuint (&buffers)[2], const VertexLayout& layout, const void* quads,
                       GLsizeiptr quadBytes, const void* indices, GLsizeiptr indexBytes) {
    const GL::VertexArrayFunctions* functions = GL::vertexArrays();
    if (functions) {
        functions->genVertexArrays(1, &vao);
        GL::bindVAO(vao);
    }
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, quadBytes, quads, GL_DYNAMIC_DRAW);
    if (functions) {
        for (GLuint location = 0; location < GLProgram::VERTEX_ATTRIB_MAX; ++location) {
            // Bit n of the layout's flags enables attribute location n.
            if (layout.attributes & (1u << location)) glEnableVertexAttribArray(location);
        }
        // Null with buffers[0] bound makes each pointer an offset from the start of that buffer,
        // and the VAO stores it.
        layout.setPointers(nullptr);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, indices, GL_STATIC_DRAW);
    // The VAO is unbound before the element buffer so that unbinding that buffer does not erase
    // the VAO's record of it.
    if (functions) GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

}  // namespace engine
