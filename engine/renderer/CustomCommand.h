// A command that draws itself: the renderer flushes its pending batch and
// calls the callback, which issues its own GL calls (labels, progress timers,
// the scissor layer's begin and end).
#pragma once

#include <functional>

#include "engine/renderer/RenderCommand.h"

namespace engine {

class CustomCommand : public RenderCommand {
public:
    CustomCommand() : RenderCommand(Type::CUSTOM_COMMAND) {}

    using RenderCommand::init;
    // Only the global order; the 3D state and depth stay as they are.
    void init(float globalOrder) { _globalOrder = globalOrder; }

    // Calls the callback; nothing when none is set.
    void execute() const {
        if (func) func();
    }

    // Assigned by the producer.
    std::function<void()> func;
};

}  // namespace engine
