// The base of the records that nodes fill in `draw` and hand to the renderer.
//
// A command is a value member of the node that queues it and is filled again
// every frame; the renderer files it by global order and never owns it, so a
// queued command must stay alive and untouched until the renderer's next
// `render` has returned.
#pragma once

#include <cstdint>

namespace engine {

class Mat4;

class RenderCommand {
public:
    // Codes the renderer dispatches on.
    enum class Type : std::int32_t {
        UNKNOWN_COMMAND = 0,
        QUAD_COMMAND = 1,
        CUSTOM_COMMAND = 2,
        BATCH_COMMAND = 3,
    };

    // The visit flag that asks for a command drawn in 3D (depth-sorted).
    static constexpr std::uint32_t FLAGS_RENDER_AS_3D = 8;

    virtual ~RenderCommand() = default;
    RenderCommand(const RenderCommand&) = delete;
    RenderCommand& operator=(const RenderCommand&) = delete;

    // Stores the global order; with FLAGS_RENDER_AS_3D the command is 3D and
    // takes its depth from the camera being visited (if any), else it is 2D
    // with depth 0.
    void init(float globalOrder, const Mat4& modelViewTransform, std::uint32_t flags);

    Type getType() const { return _type; }
    float getGlobalOrder() const { return _globalOrder; }
    bool isTransparent() const { return _isTransparent; }
    void setTransparent(bool transparent) { _isTransparent = transparent; }
    // A command that skips batching is drawn alone.
    bool isSkipBatching() const { return _skipBatching; }
    void setSkipBatching(bool skip) { _skipBatching = skip; }
    bool is3D() const { return _is3D; }
    // Distance in front of the visiting camera; 3D commands only.
    float getDepth() const { return _depth; }

protected:
    explicit RenderCommand(Type type) : _type(type) {}

    Type _type = Type::UNKNOWN_COMMAND;
    float _globalOrder = 0.0f;
    bool _isTransparent = true;
    bool _skipBatching = false;
    bool _is3D = false;
    float _depth = 0.0f;
};

}  // namespace engine
