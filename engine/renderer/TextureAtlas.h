// A growable array of textured quads over one texture, with a GPU copy in a
// vertex and an index buffer. Sprite batches, atlas nodes and labels write
// quads into it and draw runs of them; the buffers are kept between frames
// and the vertices are uploaded again only when the quads changed.
//
// With vertex array objects (GLVertexArrays.h) the attribute set-up lives in
// a VAO and the vertex buffer is refilled through a write-only mapping;
// without them every draw sets the attributes up again.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/platform/GL.h"
#include "engine/renderer/TexturedVertex.h"

namespace engine {

class Texture2D;

class TextureAtlas : public Ref {
public:
    // Indices are 16-bit: quads beyond this many could not be addressed.
    static constexpr std::int64_t kMaxCapacity = 65536 / 4;

    // An atlas over `texture` with room for `capacity` quads (autoreleased);
    // null when it cannot be made.
    static TextureAtlas* createWithTexture(Texture2D* texture, std::int64_t capacity);

    TextureAtlas() = default;
    ~TextureAtlas() override;

    // False for a capacity outside 0 to kMaxCapacity or memory that cannot be
    // had.
    bool initWithTexture(Texture2D* texture, std::int64_t capacity);

    std::int64_t getTotalQuads() const { return _totalQuads; }
    std::int64_t getCapacity() const { return _capacity; }
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    // The quads to write into; the atlas uploads them before its next draw.
    TexturedQuad* getQuads();

    // Writes slot `index` (below the capacity); the total grows to cover it.
    void updateQuad(const TexturedQuad& quad, std::int64_t index);
    // Puts the quad at `index` (at most the total) and moves the later ones
    // up; the total must stay within the capacity.
    void insertQuad(const TexturedQuad& quad, std::int64_t index);
    // Moves the quads after `index` (below the total) down one slot.
    void removeQuadAtIndex(std::int64_t index);
    void removeAllQuads() { _totalQuads = 0; }
    // The total must stay within 0 and the capacity.
    void increaseTotalQuadsWith(std::int64_t amount);
    // Keeps the buffers; the quads beyond a smaller capacity are dropped.
    // False, with an empty atlas, when memory cannot be had.
    bool resizeCapacity(std::int64_t capacity);

    void drawQuads();
    // Draws `count` quads from `start` (within the capacity). The caller has
    // set the program, its uniforms and the blend function.
    void drawNumberOfQuads(std::int64_t count, std::int64_t start = 0);

    // Whether this atlas draws through a vertex array object.
    bool usesVAO() const { return _vao != 0; }

    virtual std::string getDescription() const;

private:
    void fillIndices();
    void setupBuffers();
    void uploadAll();
    void freeArrays();

    GLushort* _indices = nullptr;
    GLuint _vao = 0;
    GLuint _buffersVBO[2] = {0, 0};  // vertices, indices
    bool _dirty = false;
    std::int64_t _totalQuads = 0;
    std::int64_t _capacity = 0;
    Texture2D* _texture = nullptr;
    TexturedQuad* _quads = nullptr;
};

}  // namespace engine
