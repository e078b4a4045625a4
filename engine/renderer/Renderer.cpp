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
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/GLVertexArrays.h"

namespace engine {

namespace {

constexpr int kMaxIndices = Renderer::kMaxQuads * Renderer::kIndicesPerQuad;
constexpr std::size_t kQuadBytes = sizeof(TexturedQuad);
// Room for the quad commands of a busy frame before the list first grows.
constexpr std::size_t kBatchedCommandsReserve = 1024;

// The vertex with its position by the model-view matrix, as a point (w = 1,
// no division).
inline void placeVertex(const Mat4& mv, const TexturedVertex& in, TexturedVertex& out) {
    const float x = in.vertices.x;
    const float y = in.vertices.y;
    const float z = in.vertices.z;
    const float* m = mv.m;
    out.vertices.x = m[0] * x + m[4] * y + m[8] * z + m[12];
    out.vertices.y = m[1] * x + m[5] * y + m[9] * z + m[13];
    out.vertices.z = m[2] * x + m[6] * y + m[10] * z + m[14];
    out.colors = in.colors;
    out.texCoords = in.texCoords;
}

}  // namespace

Renderer::Renderer() : _quads(new TexturedQuad[kMaxQuads]()), _quadIndices(new GLushort[kMaxIndices]()) {
    _batchedQuadCommands.reserve(kBatchedCommandsReserve);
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
    _glViewAssigned = true;
}

void Renderer::setupBuffers() {
    const auto vertexBytes = static_cast<GLsizeiptr>(kMaxQuads * kQuadBytes);
    const auto indexBytes = static_cast<GLsizeiptr>(kMaxIndices * sizeof(GLushort));
    createQuadBuffers(_quadVAO, _quadBuffersVBO, _quads.get(), vertexBytes, _quadIndices.get(), indexBytes);
}

void Renderer::addCommand(RenderCommand* command) {
    _queue.push_back(command);
}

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
    _batchedQuadCommands.clear();
    _numberQuads = 0;
    _lastMaterialID = 0;
}

void Renderer::clear() {
    // Without a GL view there may be no context to clear.
    if (!_glViewAssigned) return;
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
    flush();
}

void Renderer::processRenderCommand(RenderCommand* command) {
    switch (command->getType()) {
        case RenderCommand::Type::QUAD_COMMAND:
            processQuadCommand(static_cast<QuadCommand*>(command));
            break;
        case RenderCommand::Type::CUSTOM_COMMAND:
            flush();
            static_cast<CustomCommand*>(command)->execute();
            break;
        case RenderCommand::Type::BATCH_COMMAND:
            flush();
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
    if (command->isSkipBatching() || _numberQuads + count > kMaxQuads) drawBatchedQuads();
    _batchedQuadCommands.push_back(command);
    fillQuads(*command);
    if (command->isSkipBatching()) drawBatchedQuads();
}

void Renderer::fillQuads(const QuadCommand& command) {
    const Mat4& modelView = command.getModelView();
    const auto count = static_cast<std::size_t>(command.getQuadCount());
    const TexturedQuad* in = command.getQuads();
    TexturedQuad* out = _quads.get() + _numberQuads;
    // One pass, each vertex read and written once: most commands are a
    // single sprite's quad, too small for a copy to pay.
    for (std::size_t i = 0; i < count; ++i) {
        placeVertex(modelView, in[i].tl, out[i].tl);
        placeVertex(modelView, in[i].bl, out[i].bl);
        placeVertex(modelView, in[i].tr, out[i].tr);
        placeVertex(modelView, in[i].br, out[i].br);
    }
    _numberQuads += static_cast<int>(count);
}

void Renderer::uploadQuads() {
    const auto bytes = static_cast<GLsizeiptr>(static_cast<std::size_t>(_numberQuads) * kQuadBytes);
    const GL::VertexArrayFunctions* functions = _quadVAO ? GL::vertexArrays() : nullptr;
    if (functions) {
        GL::bindVAO(_quadVAO);
        glBindBuffer(GL_ARRAY_BUFFER, _quadBuffersVBO[0]);
        // Orphaning the old storage lets GL keep drawing from it while the
        // new vertices are written.
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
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
        GL::enableVertexAttribs(GLProgram::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        setTexturedVertexPointers();
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadBuffersVBO[1]);
}

void Renderer::drawElements(GLsizei start, GLsizei count) {
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<std::size_t>(start) * sizeof(GLushort)));
    ++_drawnBatches;
    _drawnVertices += count;
}

void Renderer::drawBatchedQuads() {
    if (_numberQuads <= 0 || _batchedQuadCommands.empty()) return;
    uploadQuads();
    GLsizei start = 0;
    GLsizei pending = 0;
    for (QuadCommand* command : _batchedQuadCommands) {
        const std::uint32_t id = command->getMaterialID();
        // The id alone could collide; the material itself decides.
        if (id == 0 || id != _lastMaterialID || command->getMaterial() != _lastMaterial) {
            if (pending > 0) {
                drawElements(start, pending);
                start += pending;
                pending = 0;
            }
            command->useMaterial();
            _lastMaterialID = id;
            _lastMaterial = command->getMaterial();
        }
        pending += static_cast<GLsizei>(command->getQuadCount() * kIndicesPerQuad);
    }
    if (pending > 0) drawElements(start, pending);

    if (_quadVAO) {
        GL::bindVAO(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    _batchedQuadCommands.clear();
    _numberQuads = 0;
}

void Renderer::flush() {
    if (_numberQuads > 0) {
        drawBatchedQuads();
        _lastMaterialID = 0;
    }
}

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
    transform.transformVector(hx, hy, 0, 1, &centre);
    centre.x -= halfScreenWidth;
    centre.y -= halfScreenHeight;
    const float* m = transform.m;
    const float w = std::max(std::fabs(hx * m[0] + hy * m[4]), std::fabs(hx * m[0] - hy * m[4]));
    const float h = std::max(std::fabs(hx * m[1] + hy * m[5]), std::fabs(hx * m[1] - hy * m[5]));
    return std::fabs(centre.x) - w < halfScreenWidth && std::fabs(centre.y) - h < halfScreenHeight;
}

}  // namespace engine
