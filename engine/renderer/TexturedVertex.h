// The vertex layout every batched 2D draw shares: sprites, labels and texture
// atlases fill quads of these, and the programs read them at the fixed
// attribute locations (position 0, colour 1, texture coordinates 2).
#pragma once

#include <cstddef>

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

// Points the three fixed attributes at textured vertices that start at
// `first`: an offset into the array buffer bound now, or client memory when
// none is bound.
void setTexturedVertexPointers(const void* first = nullptr);

// Makes the vertex and index buffers of a stream of textured quads and fills
// them. Where vertex array objects are used, `vao` records the buffers and
// the attribute layout; otherwise it stays 0 and drawing sets the layout.
void createQuadBuffers(GLuint& vao, GLuint (&buffers)[2], const void* quads, GLsizeiptr quadBytes,
                       const void* indices, GLsizeiptr indexBytes);

}  // namespace engine
