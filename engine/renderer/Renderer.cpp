/*
 * Runs each frame's render queue and batches quad commands into large indexed draws. addCommand
 * files commands into a RenderQueue; render sorts it and visits the five sub-queues in turn,
 * setting the depth state for each. Quad commands are transformed into a fixed CPU array and
 * grouped into QuadBatch runs that share program and blend, with a per-vertex slot choosing among
 * the batch's textures. A custom or batch command, a full array, a skip-batching command or the
 * end of a sub-queue flushes the run: one upload into the vertex buffer, then one draw per batch
 * from the fixed index buffer. initGLView must run before render draws anything.
 */
#include "engine/renderer/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/2d/Camera.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/math/Mat4.h"
#include "engine/math/Size.h"
#include "engine/renderer/BatchCommand.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/GLVertexArrays.h"

namespace engine {

namespace {

// Six indices per quad: two triangles.
constexpr int kMaxIndices = Renderer::kMaxQuads * Renderer::kIndicesPerQuad;
constexpr std::size_t kQuadBytes = sizeof(BatchedQuad);
// Room for the batches of a busy frame before the list first grows.
constexpr std::size_t kBatchesReserve = 256;

// The vertex with its position by the model-view matrix, as a point (w = 1,
// no division).
inline void placeVertex(const Mat4& mv, const TexturedVertex& in, float slot, BatchedVertex& out) {
    // m[12], m[13] and m[14] are added as the translation, so the matrix is read column-major.
    // With a translation of 10 along x, x = 1 becomes 11.
    const float x = in.vertices.x;
    const float y = in.vertices.y;
    const float z = in.vertices.z;
    const float* m = mv.m;
    out.vertex.vertices.x = m[0] * x + m[4] * y + m[8] * z + m[12];
    out.vertex.vertices.y = m[1] * x + m[5] * y + m[9] * z + m[13];
    out.vertex.vertices.z = m[2] * x + m[6] * y + m[10] * z + m[14];
    out.vertex.colors = in.colors;
    out.vertex.texCoords = in.texCoords;
    out.textureSlot = slot;
}

// Whether two materials draw alike but for their textures.
inline bool sameButTexture(const QuadCommand::Material& a, const QuadCommand::Material& b) {
    // The texture is left out because a batch can bind several textures, each selected per vertex
    // by its slot.
    return a.program == b.program && a.blendSource == b.blendSource &&
           a.blendDestination == b.blendDestination;
}

}  // namespace

// The trailing () value-initialises both arrays to zero.
Renderer::Renderer() : _quads(new BatchedQuad[kMaxQuads]()), _quadIndices(new GLushort[kMaxIndices]()) {
    _batches.reserve(kBatchesReserve);
}

Renderer::~Renderer() {
    if (_quadBuffersVBO[0] || _quadBuffersVBO[1]) glDeleteBuffers(2, _quadBuffersVBO);
    if (_quadVAO) {
        if (const GL::VertexArrayFunctions* functions = GL::vertexArrays())
            functions->deleteVertexArrays(1, &_quadVAO);
        // The cache must not go on believing in the deleted object.
        GL::bindVAO(0);
    }
}

// With quad q starting at vertex v = 4q, quad 1 gets 4,5,6,7,6,5: the triangles (tl, bl, tr) and
// (br, tr, bl) in the vertex order that fillQuads writes. The vertex index must fit in 16 bits, so
// kMaxQuads * 4 may not exceed 65536.
void Renderer::initGLView() {
    for (int q = 0; q < kMaxQuads; ++q) {
        const auto v = static_cast<GLushort>(q * 4);
        GLushort* index = &_quadIndices[static_cast<std::size_t>(q) * kIndicesPerQuad];
        index[0] = v;
        index[1] = v + 1;
        index[2] = v + 2;
        index[3] = v + 3;
        index[4] = v + 2;
        index[5] = v + 1;
    }
    // Names made for an earlier view belong to that view's context; deleted
    // here, in another context, they could name objects of this one.
    _quadVAO = 0;
    _quadBuffersVBO[0] = _quadBuffersVBO[1] = 0;
    setupBuffers();
    // This caps how many textures one multi-texture batch may hold.
    _batchTextureLimit = GLProgramCache::batchTextureUnits();
    _glViewAssigned = true;
}

void Renderer::setupBuffers() {
    const auto vertexBytes = static_cast<GLsizeiptr>(kMaxQuads * kQuadBytes);
    const auto indexBytes = static_cast<GLsizeiptr>(kMaxIndices * sizeof(GLushort));
    // The vertex store starts empty: every draw uploads its own quads first.
    createQuadBuffers(_quadVAO, _quadBuffersVBO, kBatchedVertexLayout, nullptr, vertexBytes,
                      _quadIndices.get(), indexBytes);
}

void Renderer::addCommand(RenderCommand* command) {
    _queue.push_back(command);
}

// clean runs even when nothing was drawn, so a frame without a view still drops its commands.
void Renderer::render() {
    // An empty queue would only read the depth and cull state back and write
    // it again: round trips to the driver for nothing.
    if (_glViewAssigned && _queue.size() > 0) {
        _queue.sort();
        visitRenderQueue(_queue);
    }
    clean();
}

void Renderer::clean() {
    _queue.clear();
    _batches.clear();
    _numberQuads = 0;
}

void Renderer::clear() {
    // Without a GL view there may be no context to clear.
    if (!_glViewAssigned) return;
    // glClear leaves the depth buffer untouched while depth writes are masked, so the mask is
    // opened for the clear and closed again afterwards.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthMask(GL_FALSE);
}

void Renderer::setDepthTest(bool enable) {
    if (enable) {
        glClearDepthf(1.0f);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // This is remembered so that apply2DDepthState can set the same state again before each 2D
    // sub-queue.
    _isDepthTestFor2D = enable;
}

void Renderer::apply2DDepthState() const {
    if (_isDepthTestFor2D) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    } else {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    }
}

void Renderer::visitRenderQueue(RenderQueue& queue) {
    queue.saveRenderState();
    if (!queue.getSubQueue(RenderQueue::GLOBALZ_NEG).empty()) {
        apply2DDepthState();
        runSubQueue(queue, RenderQueue::GLOBALZ_NEG);
    }
    if (!queue.getSubQueue(RenderQueue::OPAQUE_3D).empty()) {
        // Opaque 3D draws test and write depth; transparent ones only test it, so they stay hidden
        // behind opaque geometry but do not hide one another when drawn far to near.
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        runSubQueue(queue, RenderQueue::OPAQUE_3D);
    }
    if (!queue.getSubQueue(RenderQueue::TRANSPARENT_3D).empty()) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        runSubQueue(queue, RenderQueue::TRANSPARENT_3D);
    }
    if (!queue.getSubQueue(RenderQueue::GLOBALZ_ZERO).empty()) {
        apply2DDepthState();
        runSubQueue(queue, RenderQueue::GLOBALZ_ZERO);
    }
    // The positive commands draw with the depth state the others left.
    if (!queue.getSubQueue(RenderQueue::GLOBALZ_POS).empty()) runSubQueue(queue, RenderQueue::GLOBALZ_POS);
    queue.restoreRenderState();
}

void Renderer::runSubQueue(const RenderQueue& queue, RenderQueue::QueueGroup group) {
    const std::vector<RenderCommand*>& commands = queue.getSubQueue(group);
    // Indexed: a custom command's callback may queue more commands.
    for (std::size_t i = 0; i < commands.size(); ++i)
        processRenderCommand(commands[i]);
    // The flush keeps this sub-queue's pending quads from being drawn under the next sub-queue's
    // depth state.
    drawBatchedQuads();
}

void Renderer::processRenderCommand(RenderCommand* command) {
    switch (command->getType()) {
        case RenderCommand::Type::QUAD_COMMAND:
            processQuadCommand(static_cast<QuadCommand*>(command));
            break;
        case RenderCommand::Type::CUSTOM_COMMAND:
            // Pending quads are drawn first, so that everything stays in submission order around
            // the command's own GL calls.
            drawBatchedQuads();
            static_cast<CustomCommand*>(command)->execute();
            break;
        case RenderCommand::Type::BATCH_COMMAND:
            drawBatchedQuads();
            static_cast<BatchCommand*>(command)->execute();
            break;
        case RenderCommand::Type::UNKNOWN_COMMAND:
            break;
    }
}

void Renderer::processQuadCommand(QuadCommand* command) {
    const std::int64_t count = command->getQuadCount();
    if (count == 0) return;
    if (count < 0 || count > kMaxQuads || command->getQuads() == nullptr) {
        // Copying it would run past the fixed vertex array.
        log("Renderer: skipped a quad command of %lld quads (at most %d, with quads)",
            static_cast<long long>(count), kMaxQuads);
        return;
    }
    // The pending run is flushed when it would overflow the array, or before a skip-batching
    // command so that command starts alone.
    if (command->isSkipBatching() || _numberQuads + count > kMaxQuads) drawBatchedQuads();
    // batchSlotFor always leaves the command's batch last, which is why back() receives the count.
    fillQuads(*command, batchSlotFor(*command));
    _batches.back().quadCount += count;
    if (command->isSkipBatching()) drawBatchedQuads();
}

// Returns the texture slot the command's vertices will carry, and either reuses the last batch or
// appends a new one. With a limit of 4 and a last batch holding A and B, a matching command with
// texture B gets slot 1, with C it gets slot 2 and the batch grows to three textures. A second
// texture is added only when the program has a multi-texture variant; a count above 1 shows that
// check has already passed. Any other case starts a new batch at slot 0.
int Renderer::batchSlotFor(QuadCommand& command) {
    const GLuint texture = command.getTextureID();
    if (!_batches.empty() && command.getMaterialID() != 0) {
        QuadBatch& batch = _batches.back();
        // Id 0 marks uniform values of its own; past that the materials decide.
        if (batch.first->getMaterialID() != 0 &&
            sameButTexture(batch.first->getMaterial(), command.getMaterial())) {
            for (int slot = 0; slot < batch.textureCount; ++slot) {
                if (batch.textures[slot] == texture) return slot;
            }
            GLProgram* program = command.getGLProgramState()->getGLProgram();
            if (batch.textureCount < _batchTextureLimit &&
                (batch.textureCount > 1 || (program && program->getMultiTextureVariant()))) {
                batch.textures[batch.textureCount] = texture;
                return batch.textureCount++;
            }
        }
    }
    QuadBatch& batch = _batches.emplace_back();
    batch.first = &command;
    batch.textures[0] = texture;
    batch.textureCount = 1;
    return 0;
}

void Renderer::fillQuads(const QuadCommand& command, int textureSlot) {
    const Mat4& modelView = command.getModelView();
    const auto count = static_cast<std::size_t>(command.getQuadCount());
    const TexturedQuad* in = command.getQuads();
    // Vertices are appended after the quads already pending, in the same order as the batches, so
    // each batch is one contiguous run of indices.
    BatchedQuad* out = _quads.get() + _numberQuads;
    const auto slot = static_cast<float>(textureSlot);
    // One pass, each vertex read and written once: most commands are a
    // single sprite's quad, too small for a copy to pay.
    for (std::size_t i = 0; i < count; ++i) {
        placeVertex(modelView, in[i].tl, slot, out[i].tl);
        placeVertex(modelView, in[i].bl, slot, out[i].bl);
        placeVertex(modelView, in[i].tr, slot, out[i].tr);
        placeVertex(modelView, in[i].br, slot, out[i].br);
    }
    _numberQuads += static_cast<int>(count);
}

// The vertex array object, when there is one, keeps the attribute setup; without one, the
// attributes and pointers are set again on every upload. Binding the element buffer afterwards
// records it in the bound object.
void Renderer::uploadQuads() {
    const auto bytes = static_cast<GLsizeiptr>(static_cast<std::size_t>(_numberQuads) * kQuadBytes);
    const GL::VertexArrayFunctions* functions = _quadVAO ? GL::vertexArrays() : nullptr;
    if (functions) {
        GL::bindVAO(_quadVAO);
        glBindBuffer(GL_ARRAY_BUFFER, _quadBuffersVBO[0]);
        // Orphaning the old storage lets GL keep drawing from it while the
        // new vertices are written.
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
        // When mapping fails, glBufferSubData writes the same bytes into the freshly orphaned
        // storage.
        if (void* mapped = functions->mapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES)) {
            std::memcpy(mapped, _quads.get(), static_cast<std::size_t>(bytes));
            functions->unmapBuffer(GL_ARRAY_BUFFER);
        } else {
            glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, _quads.get());
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, _quadBuffersVBO[0]);
        glBufferData(GL_ARRAY_BUFFER, bytes, _quads.get(), GL_DYNAMIC_DRAW);
        GL::enableVertexAttribs(kBatchedVertexLayout.attributes);
        kBatchedVertexLayout.setPointers(nullptr);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadBuffersVBO[1]);
}

// `start` counts indices, and the offset is in bytes: start 12 becomes byte 24 of the index
// buffer.
void Renderer::drawElements(GLsizei start, GLsizei count) {
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<std::size_t>(start) * sizeof(GLushort)));
    ++_drawnBatches;
    _drawnVertices += count;
}

// A single-texture batch uses the first command's full material, including its program state.
// Several textures switch to the program's multi-texture variant and bind texture i to unit i,
// matching the vertices' slots.
void Renderer::useBatchMaterial(const QuadBatch& batch) const {
    if (batch.textureCount == 1) {
        batch.first->useMaterial();
        return;
    }
    GLProgram* program = batch.first->getGLProgramState()->getGLProgram()->getMultiTextureVariant();
    program->use();
    program->setUniformsForBuiltins(batch.first->getModelView());
    const BlendFunc& blend = batch.first->getBlendType();
    GL::blendFunc(blend.src, blend.dst);
    for (int unit = 0; unit < batch.textureCount; ++unit)
        GL::bindTexture2DN(static_cast<GLuint>(unit), batch.textures[unit]);
}

// Batches follow one another in the index buffer: batches of 2 and 3 quads draw 12 indices from 0,
// then 18 from 12.
void Renderer::drawBatchedQuads() {
    if (_numberQuads <= 0 || _batches.empty()) return;
    uploadQuads();
    GLsizei start = 0;
    for (const QuadBatch& batch : _batches) {
        useBatchMaterial(batch);
        const auto count = static_cast<GLsizei>(batch.quadCount * kIndicesPerQuad);
        drawElements(start, count);
        start += count;
    }

    // With no vertex array object, the buffers are unbound by hand so that later GL code does not
    // source from them.
    if (_quadVAO) {
        GL::bindVAO(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    _batches.clear();
    _numberQuads = 0;
}

// Culls only against the running scene's default camera; any other camera, or no director, counts
// as visible. The rectangle's centre, taken relative to the screen centre, must lie within half
// the screen plus the rectangle's own half extent. On a 960 x 640 screen, a 100 x 100 node with no
// transform has its centre at (50, 50) - (480, 320) = (-430, -270), and 430 - 50 < 480 and 270 -
// 50 < 320, so it is visible.
bool Renderer::checkVisibility(const Mat4& transform, const Size& size) const {
    Director* director = Director::findInstance();
    if (!director) return true;
    const Scene* scene = director->getRunningScene();
    if (scene && scene->getDefaultCamera() != Camera::getVisitingCamera()) return true;

    const Size& screen = director->getWinSize();
    const float halfScreenWidth = screen.width / 2;
    const float halfScreenHeight = screen.height / 2;
    const float hx = size.width / 2;
    const float hy = size.height / 2;
    Vec3 centre;
    // With w = 1, the local point (hx, hy), which is the rectangle's centre, transforms as a
    // point, translation included.
    transform.transformVector(hx, hy, 0, 1, &centre);
    centre.x -= halfScreenWidth;
    centre.y -= halfScreenHeight;
    const float* m = transform.m;
    // The corners lie at plus or minus hx and hy, so the larger of these two sums is the
    // half-width of the transformed rectangle's axis-aligned bounds.
    const float w = std::max(std::fabs(hx * m[0] + hy * m[4]), std::fabs(hx * m[0] - hy * m[4]));
    const float h = std::max(std::fabs(hx * m[1] + hy * m[5]), std::fabs(hx * m[1] - hy * m[5]));
    return std::fabs(centre.x) - w < halfScreenWidth && std::fabs(centre.y) - h < halfScreenHeight;
}

}  // namespace engine
