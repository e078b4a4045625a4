/*
 * Fills in the global order and the 2D or 3D depth that every command shares.
 */
#include "engine/renderer/RenderCommand.h"

#include "engine/2d/Camera.h"

namespace engine {

void RenderCommand::init(float globalOrder, const Mat4& modelViewTransform, std::uint32_t flags) {
    _globalOrder = globalOrder;
    if (flags & FLAGS_RENDER_AS_3D) {
        // Without a visiting camera, the command is still marked 3D but keeps its depth from the
        // previous init.
        if (const Camera* camera = Camera::getVisitingCamera())
            _depth = camera->getDepthInView(modelViewTransform);
        _is3D = true;
    } else {
        _is3D = false;
        _depth = 0.0f;
    }
}

}  // namespace engine
