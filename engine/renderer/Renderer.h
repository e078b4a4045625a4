// Turns the render commands that nodes queue while a scene is visited into
// GL draw calls.
//
// Commands are filed by global order (RenderQueue.h), sorted and run in a
// fixed order. Quad commands are not drawn one by one: their vertices are
// copied into one fixed vertex array, transformed into scene coordinates on
// the way, and consecutive quads of one program and blend function go out in
// one glDrawElements over a static index buffer, so the quads of many nodes
// cost one draw call. Their textures need not be the same: such a batch binds
// up to GLProgramCache::batchTextureUnits() textures to units 0 up, each
// vertex carries the slot of its quad's texture, and the program's
// multi-texture variant samples the slot's texture. A batch of one texture
// draws with the command's own program. A batch ends where the program or
// blend changes, a texture more would not fit or the program has no variant;
// a command with uniform values of its own is always a batch alone. Any
// other command first draws the pending quads, keeping the order of
// submission on screen.
//
// The vertex stream holds 16,384 quads; a longer run is drawn in parts, and a
// single command of more quads than that is refused. Where vertex array
// objects and buffer mapping both exist (GLVertexArrays.h) the stream is
// written through a mapping into a freshly orphaned buffer; elsewhere it is
// uploaded with glBufferData and the attributes are set up for every draw.
//
// The Director owns the one renderer: it sets it up once the GL view exists,
// clears the frame with it and has it draw what the running scene queued.
// Two counters, draw calls and vertices (indices) submitted, add up every
// draw of the frame, the texture atlas's own included.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/GL.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/renderer/RenderQueue.h"
#include "engine/renderer/TexturedVertex.h"

namespace engine {

class Mat4;
class RenderCommand;
class Size;

class Renderer {
public:
    // Quads the vertex stream holds; 16-bit indices address no more.
    static constexpr int kMaxQuads = 65536 / 4;
    static constexpr int kIndicesPerQuad = 6;

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Makes the GL buffers; until then `render` only empties the queues. Run
    // with the GL context current; a second call makes new buffers for the
    // context current now.
    void initGLView();
    bool isGLViewAssigned() const { return _glViewAssigned; }

    // Queues a command for the next `render`; it is not retained and must
    // stay alive and unchanged until then.
    void addCommand(RenderCommand* command);
    // Draws everything queued since the last call, then empties the queues
    // (also when nothing could be drawn).
    void render();

    // Clears colour and depth with the context's clear colour; nothing before
    // initGLView.
    void clear();
    // The depth test of the 2D commands (global order other than 0, or 2D).
    void setDepthTest(bool enable);
    bool isDepthTestFor2D() const { return _isDepthTestFor2D; }

    // Whether a box of `size` under `transform` overlaps the screen. Only the
    // running scene's default camera culls: under any other camera
    // everything is visible.
    bool checkVisibility(const Mat4& transform, const Size& size) const;

    // Draw calls and indices submitted since the Director last reset them.
    std::int64_t getDrawnBatches() const { return _drawnBatches; }
    std::int64_t getDrawnVertices() const { return _drawnVertices; }
    void setDrawnBatches(std::int64_t batches) { _drawnBatches = batches; }
    void setDrawnVertices(std::int64_t vertices) { _drawnVertices = vertices; }
    void addDrawnBatches(std::int64_t batches) { _drawnBatches += batches; }
    void addDrawnVertices(std::int64_t vertices) { _drawnVertices += vertices; }

    // Whether the quad stream goes through a vertex array object.
    bool usesVAO() const { return _quadVAO != 0; }
    // Most textures one draw of quads binds (1 before initGLView).
    int getBatchTextureLimit() const { return _batchTextureLimit; }

private:
    // Queued quads that go out in one draw call: the first command's
    // material but for the texture, which each quad picks by its slot.
    struct QuadBatch {
        QuadCommand* first = nullptr;
        std::int64_t quadCount = 0;
        int textureCount = 0;
        GLuint textures[GLProgramCache::kMaxBatchTextures] = {};
    };

    void setupBuffers();
    void visitRenderQueue(RenderQueue& queue);
    void runSubQueue(const RenderQueue& queue, RenderQueue::QueueGroup group);
    void apply2DDepthState() const;
    void processRenderCommand(RenderCommand* command);
    void processQuadCommand(QuadCommand* command);
    // The command's texture slot in the last batch, which it joins, or 0 in
    // a batch it starts.
    int batchSlotFor(QuadCommand& command);
    void fillQuads(const QuadCommand& command, int textureSlot);
    void uploadQuads();
    void useBatchMaterial(const QuadBatch& batch) const;
    // Draws the pending quads.
    void drawBatchedQuads();
    void drawElements(GLsizei start, GLsizei count);
    void clean();

    RenderQueue _queue;
    std::vector<QuadBatch> _batches;
    int _batchTextureLimit = 1;

    // Allocated once with the renderer, never resized.
    std::unique_ptr<BatchedQuad[]> _quads;
    std::unique_ptr<GLushort[]> _quadIndices;
    GLuint _quadVAO = 0;
    GLuint _quadBuffersVBO[2] = {0, 0};  // vertices, indices
    int _numberQuads = 0;

    bool _glViewAssigned = false;
    std::int64_t _drawnBatches = 0;
    std::int64_t _drawnVertices = 0;
    bool _isDepthTestFor2D = false;
};

}  // namespace engine
