/*
 * Runs a scene that keeps a default camera as a child, resets it when the Director's projection
 * changes, and renders its tree once per camera. Cameras are listed in _cameras by the Camera
 * class, a friend. render sorts them by depth only when the order is marked dirty. For each
 * visible camera it swaps the projection matrix, visits the tree and flushes the renderer.
 */
#include "engine/2d/Scene.h"

#include <algorithm>

#include "engine/2d/Camera.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/base/StringUtils.h"
#include "engine/renderer/Renderer.h"

namespace engine {

Scene* Scene::create() {
    auto* scene = new Scene();
    // On failure the reference from new is dropped and null is returned.
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

Scene::Scene() {
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _defaultCamera = Camera::createDefaultCamera();
    addChild(_defaultCamera);
    // The callback captures this, so the destructor removes the listener before the scene goes
    // away.
    _projectionListener = _eventDispatcher->addCustomEventListener(
        "director_projection_changed", [this](EventCustom* event) { onProjectionChanged(event); });
    // Retained so the destructor can still remove and release it.
    _projectionListener->retain();
}

Scene::~Scene() {
    _eventDispatcher->removeEventListener(_projectionListener);
    _projectionListener->release();
    // The cameras outlive this list (the children go with the node base).
    for (Camera* camera : _cameras)
        camera->_scene = nullptr;
    _cameras.clear();
}

bool Scene::init() {
    setContentSize(_director->getWinSize());
    return true;
}

std::string Scene::getDescription() const {
    return StringUtils::format("<Scene | tag = %d>", _tag);
}

void Scene::removeAllChildrenWithCleanup(bool cleanup) {
    Camera* camera = _defaultCamera;
    // Retained so that removing every child does not free it; it is re-added afterwards as the
    // first child.
    camera->retain();
    Node::removeAllChildrenWithCleanup(cleanup);
    addChild(camera);
    camera->release();
}

const std::vector<Camera*>& Scene::getCameras() {
    sortCameras();
    return _cameras;
}

void Scene::sortCameras() {
    if (!_cameraOrderDirty) return;
    // Stable, so cameras of equal depth keep the order they were listed in.
    std::stable_sort(_cameras.begin(), _cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->getDepth() < b->getDepth(); });
    _cameraOrderDirty = false;
}

void Scene::onProjectionChanged(EventCustom*) {
    if (_defaultCamera) _defaultCamera->initDefault();
}

void Scene::render(Renderer* renderer) {
    // A copy: the visit may rebuild the cached transform it refers to.
    const Mat4 transform = getNodeToParentTransform();
    sortCameras();
    // Indexed: a camera may leave the scene while it is being visited.
    for (std::size_t i = 0; i < _cameras.size(); ++i) {
        Camera* camera = _cameras[i];
        if (!camera->isVisible()) continue;
        // Set for the duration of the visit and reset to null after the loop.
        Camera::s_visitingCamera = camera;
        // The push and pop bracket each pass, so the Director's own projection is restored after
        // every camera.
        _director->pushMatrix(Director::MatrixStackType::PROJECTION);
        _director->loadMatrix(Director::MatrixStackType::PROJECTION, camera->getViewProjectionMatrix());
        visit(renderer, transform, 0);
        // Flushed per camera, because the next pass loads another projection.
        renderer->render();
        _director->popMatrix(Director::MatrixStackType::PROJECTION);
    }
    Camera::s_visitingCamera = nullptr;
}

}  // namespace engine
