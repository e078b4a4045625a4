/*
 * Keeps a CPU array of textured quads and a matching index array, mirrors them into a vertex and
 * an index buffer, and draws runs of quads with glDrawElements. Edits (updateQuad, insertQuad,
 * removeQuadAtIndex, getQuads) change only the CPU copy and set _dirty. The next draw uploads the
 * used quads and clears the flag. The index array is filled only by initWithTexture and
 * resizeCapacity, so only those two send it to GL. A draw goes through the VAO when one was made
 * and the vertex array functions exist; otherwise it binds both buffers and sets the attributes on
 * every call.
 */
#include "engine/renderer/TextureAtlas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/StringUtils.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/GLVertexArrays.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

namespace {

constexpr std::size_t kQuadBytes = sizeof(TexturedQuad);
// Two triangles per quad take six 16-bit indices, which is 12 bytes.
constexpr std::size_t kIndexBytesPerQuad = 6 * sizeof(GLushort);

// The atlas draws outside the renderer's batches; its calls count all the same.
void countDraw(std::int64_t vertices) {
    Director* director = Director::findInstance();
    Renderer* renderer = director ? director->getRenderer() : nullptr;
    if (!renderer) return;
    // One batch per draw call, with six per quad as the vertex figure: 10 quads add 60. With no
    // Director or renderer, nothing is counted.
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(vertices);
}

}  // namespace

TextureAtlas* TextureAtlas::createWithTexture(Texture2D* texture, std::int64_t capacity) {
    auto* atlas = new TextureAtlas();
    if (!atlas->initWithTexture(texture, capacity)) {
        // The reference from new is the only one, so releasing it frees the atlas after a failed
        // init.
        atlas->release();
        return nullptr;
    }
    atlas->autorelease();
    return atlas;
}

TextureAtlas::~TextureAtlas() {
    freeArrays();
    // Both names come from createQuadBuffers; if both are zero, no buffers were made.
    if (_buffersVBO[0] || _buffersVBO[1]) glDeleteBuffers(2, _buffersVBO);
    if (_vao) {
        if (const GL::VertexArrayFunctions* functions = GL::vertexArrays())
            functions->deleteVertexArrays(1, &_vao);
        // Leaves no VAO bound once this one is deleted.
        GL::bindVAO(0);
    }
    if (_texture) _texture->release();
}

void TextureAtlas::freeArrays() {
    std::free(_quads);
    std::free(_indices);
    _quads = nullptr;
    _indices = nullptr;
}

bool TextureAtlas::initWithTexture(Texture2D* texture, std::int64_t capacity) {
    if (capacity < 0 || capacity > kMaxCapacity) {
        log("TextureAtlas: a capacity of %lld quads is outside 0 to %lld", static_cast<long long>(capacity),
            static_cast<long long>(kMaxCapacity));
        return false;
    }
    _totalQuads = 0;
    _capacity = capacity;
    setTexture(texture);
    const auto count = static_cast<std::size_t>(capacity);
    // At least one element is asked for, so a capacity of 0 still gets a non-null block and is not
    // taken for an allocation failure.
    _quads = static_cast<TexturedQuad*>(std::calloc(std::max<std::size_t>(count, 1), kQuadBytes));
    _indices = static_cast<GLushort*>(std::calloc(std::max<std::size_t>(count, 1), kIndexBytesPerQuad));
    if (!_quads || !_indices) {
        freeArrays();
        // Drops the retain that setTexture took above.
        setTexture(nullptr);
        return false;
    }
    // The indices must be filled before setupBuffers copies both arrays into GL.
    fillIndices();
    setupBuffers();
    _dirty = true;
    return true;
}

void TextureAtlas::fillIndices() {
    for (std::int64_t q = 0; q < _capacity; ++q) {
        // kMaxCapacity keeps q * 4 within 16 bits: the last quad, 16383, starts at vertex 65532.
        // Quad 2 gets 8, 9, 10, 11, 10, 9, which are the triangles (8, 9, 10) and (11, 10, 9).
        const auto v = static_cast<GLushort>(q * 4);
        GLushort* index = _indices + q * 6;
        index[0] = v;
        index[1] = v + 1;
        index[2] = v + 2;
        index[3] = v + 3;
        index[4] = v + 2;
        index[5] = v + 1;
    }
}

void TextureAtlas::setupBuffers() {
    const auto quadBytes = static_cast<GLsizeiptr>(_capacity * kQuadBytes);
    const auto indexBytes = static_cast<GLsizeiptr>(_capacity * kIndexBytesPerQuad);
    createQuadBuffers(_vao, _buffersVBO, kTexturedVertexLayout, _quads, quadBytes, _indices, indexBytes);
}

void TextureAtlas::uploadAll() {
    // With VAO 0 bound, the element-buffer binding below cannot be recorded into some other VAO.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    // glBufferData is used rather than sub-data because the capacity, and with it the buffer size,
    // has changed.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity * kQuadBytes), _quads, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity * kIndexBytesPerQuad), _indices,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void TextureAtlas::setTexture(Texture2D* texture) {
    // Retaining before releasing means setting the current texture again cannot free it.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

TexturedQuad* TextureAtlas::getQuads() {
    // The caller may write through the pointer, so the atlas assumes it did.
    _dirty = true;
    return _quads;
}

void TextureAtlas::updateQuad(const TexturedQuad& quad, std::int64_t index) {
    ENGINE_ASSERT(index >= 0 && index < _capacity);
    // A total of 3 and index 7 give a total of 8; slots 3 to 6 keep whatever they held.
    _totalQuads = std::max(_totalQuads, index + 1);
    _quads[index] = quad;
    _dirty = true;
}

void TextureAtlas::insertQuad(const TexturedQuad& quad, std::int64_t index) {
    ENGINE_ASSERT(index >= 0 && index <= _totalQuads && _totalQuads < _capacity);
    // Total 5, index 2: quads 2 to 4 move to slots 3 to 5, and the total becomes 6.
    const std::int64_t moved = _totalQuads - index;
    ++_totalQuads;
    if (moved > 0)
        std::memmove(_quads + index + 1, _quads + index, static_cast<std::size_t>(moved) * kQuadBytes);
    _quads[index] = quad;
    _dirty = true;
}

void TextureAtlas::removeQuadAtIndex(std::int64_t index) {
    ENGINE_ASSERT(index >= 0 && index < _totalQuads);
    // Total 5, index 1: quads 2 to 4 move down to 1 to 3. Removing the last quad moves nothing.
    const std::int64_t moved = _totalQuads - index - 1;
    if (moved > 0)
        std::memmove(_quads + index, _quads + index + 1, static_cast<std::size_t>(moved) * kQuadBytes);
    --_totalQuads;
    _dirty = true;
}

void TextureAtlas::increaseTotalQuadsWith(std::int64_t amount) {
    // The next upload copies the total from the quads array.
    ENGINE_ASSERT(_totalQuads + amount >= 0 && _totalQuads + amount <= _capacity);
    _totalQuads += amount;
}

bool TextureAtlas::resizeCapacity(std::int64_t capacity) {
    if (capacity == _capacity) return true;
    if (capacity < 0 || capacity > kMaxCapacity) {
        log("TextureAtlas: a capacity of %lld quads is outside 0 to %lld", static_cast<long long>(capacity),
            static_cast<long long>(kMaxCapacity));
        return false;
    }
    const std::int64_t old = _capacity;
    // Shrinking drops the quads past the new capacity.
    _totalQuads = std::min(_totalQuads, capacity);
    _capacity = capacity;
    const auto count = std::max<std::size_t>(static_cast<std::size_t>(capacity), 1);
    auto* quads = static_cast<TexturedQuad*>(std::realloc(_quads, count * kQuadBytes));
    // Each pointer is kept as soon as its realloc succeeds, so freeArrays below frees whichever
    // block is live.
    if (quads) _quads = quads;
    auto* indices = static_cast<GLushort*>(std::realloc(_indices, count * kIndexBytesPerQuad));
    if (indices) _indices = indices;
    if (!quads || !indices) {
        freeArrays();
        _totalQuads = _capacity = 0;
        return false;
    }
    // New slots start zeroed, as calloc leaves them in initWithTexture.
    if (capacity > old) std::fill(_quads + old, _quads + capacity, TexturedQuad{});
    fillIndices();
    uploadAll();
    _dirty = true;
    return true;
}

void TextureAtlas::drawQuads() {
    drawNumberOfQuads(_totalQuads, 0);
}

void TextureAtlas::drawNumberOfQuads(std::int64_t count, std::int64_t start) {
    // A count of zero or less draws nothing and counts no batch.
    if (count <= 0) return;
    ENGINE_ASSERT(start >= 0 && start + count <= _capacity);
    if (_texture) GL::bindTexture2D(_texture->getName());
    const auto indexCount = static_cast<GLsizei>(count * 6);
    // The pointer is a byte offset into the bound element buffer: start 3 gives 36 bytes, which is
    // index 18.
    const auto* firstIndex =
        reinterpret_cast<const void*>(static_cast<std::size_t>(start) * kIndexBytesPerQuad);
    const GL::VertexArrayFunctions* functions = _vao ? GL::vertexArrays() : nullptr;
    if (functions) {
        if (_dirty) {
            glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
            // Orphaning the old storage lets GL keep drawing from it while
            // the new quads are written.
            const auto bytes = static_cast<GLsizeiptr>(_capacity * kQuadBytes);
            glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
            // Only the first _totalQuads quads are copied into the fresh storage.
            const auto used = static_cast<GLsizeiptr>(_totalQuads * kQuadBytes);
            void* mapped = functions->mapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
            if (mapped) {
                std::memcpy(mapped, _quads, static_cast<std::size_t>(used));
                functions->unmapBuffer(GL_ARRAY_BUFFER);
            } else {
                // When the mapping fails, the same bytes go in through glBufferSubData.
                glBufferSubData(GL_ARRAY_BUFFER, 0, used, _quads);
            }
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            _dirty = false;
        }
        GL::bindVAO(_vao);
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, firstIndex);
        GL::bindVAO(0);
    } else {
        // The vertex buffer is bound first because the attribute pointers below are set as offsets
        // into it.
        glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
        if (_dirty) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(_totalQuads * kQuadBytes), _quads);
            _dirty = false;
        }
        GL::enableVertexAttribs(kTexturedVertexLayout.attributes);
        kTexturedVertexLayout.setPointers(nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, firstIndex);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    countDraw(count * 6);
}

std::string TextureAtlas::getDescription() const {
    // The 64-bit total is cast to int to match %d.
    return StringUtils::format("<TextureAtlas | totalQuads = %d>", static_cast<int>(_totalQuads));
}

}  // namespace engine
