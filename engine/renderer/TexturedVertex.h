// The vertex layout every batched 2D draw shares: sprites, labels and texture
// atlases fill quads of these, and the programs read them at the fixed
// attribute locations (position 0, colour 1, texture coordinates 2).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/Colors.h"
#include "engine/math/Vec3.h"
#include "engine/platform/GL.h"

namespace engine {

struct Tex2F {
    float u = 0.0f;
    float v = 0.0f;
};

struct TexturedVertex {
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};

// Four corners: top-left, bottom-left, top-right, bottom-right. The index
// pattern draws the triangles (0, 1, 2) and (3, 2, 1).
struct TexturedQuad {
    TexturedVertex tl;
    TexturedVertex bl;
    TexturedVertex tr;
    TexturedVertex br;
};

static_assert(sizeof(TexturedVertex) == 24 && offsetof(TexturedVertex, colors) == 12 &&
                  offsetof(TexturedVertex, texCoords) == 16,
              "vertex data is read by GL at these offsets");
static_assert(sizeof(TexturedQuad) == 96);

// The renderer's stream: a textured vertex and which of its draw's textures
// the vertex's quad samples (0 up, as a float the shader compares).
struct BatchedVertex {
    TexturedVertex vertex;
    float textureSlot = 0.0f;
};

struct BatchedQuad {
    BatchedVertex tl;
    BatchedVertex bl;
    BatchedVertex tr;
    BatchedVertex br;
};

static_assert(sizeof(BatchedVertex) == 28 && offsetof(BatchedVertex, textureSlot) == 24,
              "vertex data is read by GL at these offsets");

// A vertex format as the attributes that read it: the flags
// (GL::enableVertexAttribs) and the call that points them at vertices
// starting at `first`, an offset into the array buffer bound now, or client
// memory when none is bound.
struct VertexLayout {
    std::uint32_t attributes;
    void (*setPointers)(const void* first);
};

// Textured vertices: the three fixed attributes.
extern const VertexLayout kTexturedVertexLayout;
// Batched vertices: those three and the texture slot.
extern const VertexLayout kBatchedVertexLayout;

// Makes the vertex and index buffers of a stream of quads and fills them.
// Where vertex array objects are used, `vao` records the buffers and the
// attribute layout; otherwise it stays 0 and drawing sets the layout.
void createQuadBuffers(GLuint& vao, GLuint (&buffers)[2], const VertexLayout& layout, const void* quads,
                       GLsizeiptr quadBytes, const void* indices, GLsizeiptr indexBytes);

}  // namespace engine
