// Turns the render commands that nodes queue while a scene is visited into
// GL draw calls.
//
// Commands are filed by global order (RenderQueue.h), sorted and run in a
// fixed order. Quad commands are not drawn one by one: their vertices are
// copied into one fixed vertex array, transformed into scene coordinates on
// the way, and runs of equal material go out in one glDrawElements over a
// static index buffer, so the quads of many nodes cost one draw call. Any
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

private:
    void setupBuffers();
    void visitRenderQueue(RenderQueue& queue);
    void runSubQueue(const RenderQueue& queue, RenderQueue::QueueGroup group);
    void apply2DDepthState() const;
    void processRenderCommand(RenderCommand* command);
    void processQuadCommand(QuadCommand* command);
    void fillQuads(const QuadCommand& command);
    void uploadQuads();
    void drawBatchedQuads();
    void drawElements(GLsizei start, GLsizei count);
    // Draws the pending quads and forgets the material they left set.
    void flush();
    void clean();

    RenderQueue _queue;
    std::uint32_t _lastMaterialID = 0;
    QuadCommand::Material _lastMaterial;
    std::vector<QuadCommand*> _batchedQuadCommands;

    // Allocated once with the renderer, never resized.
    std::unique_ptr<TexturedQuad[]> _quads;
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
