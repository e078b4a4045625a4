// The root of a tree that the Director runs. A scene owns a default camera,
// its first child, and renders its tree once for each camera it holds,
// lowest depth first: each pass loads the camera's view-projection matrix
// and has the renderer draw what the visit queued.
//
// The default camera follows the Director: a change of projection
// ("director_projection_changed") sets it up afresh, and removing every child
// keeps it.
#pragma once

#include <string>
#include <vector>

#include "engine/2d/Node.h"

namespace engine {

class Camera;
class EventCustom;
class EventListenerCustom;
class Renderer;

class Scene : public Node {
public:
    // Returns an autoreleased scene the size of the window, or null when
    // `init` fails.
    static Scene* create();

    ~Scene() override;

    // Content size = the Director's window size.
    bool init() override;
    std::string getDescription() const override;

    // Removes the other children; the default camera stays the first child.
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // Visits the tree and draws it, once per visible camera.
    void render(Renderer* renderer);

    // The cameras inside this running scene, in render order once sorted.
    const std::vector<Camera*>& getCameras();
    Camera* getDefaultCamera() const { return _defaultCamera; }

    // Sets the default camera up again for the Director's projection.
    void onProjectionChanged(EventCustom* event);

protected:
    Scene();

private:
    friend class Camera;

    void sortCameras();

    std::vector<Camera*> _cameras;  // not retained: each is also a child
    Camera* _defaultCamera = nullptr;
    bool _cameraOrderDirty = true;
    EventListenerCustom* _projectionListener = nullptr;  // retained
};

}  // namespace engine
