/*
 * Builds the camera's projection from the Director's window size and projection mode, and turns a
 * look-at basis into the Euler angles that the node rotation stores. The view matrix is the
 * inverse of the node-to-world transform, cached and rebuilt only when that transform changes.
 * Each rebuild raises a dirty flag that getViewProjectionMatrix clears when it multiplies
 * projection by view. Scene membership goes through setScene, which edits the scene's camera list
 * and marks its camera order dirty. onEnter joins the scene the node is in, while onExit and the
 * destructor leave it.
 */
#include "engine/2d/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/StringUtils.h"

namespace engine {

namespace {

constexpr float kRadiansToDegrees = 57.29578f;

}  // namespace

Camera* Camera::s_visitingCamera = nullptr;

Camera* Camera::createDefaultCamera() {
    auto* camera = new Camera();
    camera->initDefault();
    camera->autorelease();
    // Set directly, not through setDepth: the camera has no scene yet, so there is no camera order
    // to mark. This lifts the member's default of -1 to 0.
    camera->_depth = 0;
    return camera;
}

Camera::~Camera() {
    setScene(nullptr);
}

bool Camera::initDefault() {
    Director* director = Director::getInstance();
    const Size size = director->getWinSize();
    switch (director->getProjection()) {
        case Director::Projection::_3D: {
            const float zeye = director->getZEye();
            _fieldOfView = 60;
            // The Director's own guard: no view yet means no height.
            _aspectRatio = size.height > 0 ? size.width / size.height : 1.0f;
            _nearPlane = 10;
            // The far plane lies half a window height beyond the eye distance, e.g. zeye 600 and
            // height 640 give 920.
            _farPlane = zeye + size.height / 2;
            Mat4::createPerspective(_fieldOfView, _aspectRatio, _nearPlane, _farPlane, &_projection);
            _viewProjectionDirty = true;
            setPosition3D(Vec3(size.width / 2, size.height / 2, zeye));
            lookAt(Vec3(size.width / 2, size.height / 2, 0), Vec3(0, 1, 0));
            break;
        }
        case Director::Projection::_2D:
            // The orthographic box spans the window in points, 0..width by 0..height, which puts
            // the origin at the bottom left; a 480x320 window gives a 480 by 320 box.
            _zoomX = size.width;
            _zoomY = size.height;
            _nearPlane = -1024;
            _farPlane = 1024;
            Mat4::createOrthographicOffCenter(0, _zoomX, 0, _zoomY, _nearPlane, _farPlane, &_projection);
            _viewProjectionDirty = true;
            setPosition3D(Vec3(0, 0, 0));
            setRotation3D(Vec3(0, 0, 0));
            break;
        // The projection and the dirty flag are left exactly as they were.
        case Director::Projection::CUSTOM:
            break;
    }
    return true;
}

void Camera::lookAt(const Vec3& target, const Vec3& up) {
    Vec3 upAxis = up;
    upAxis.normalize();
    Vec3 zAxis;
    // zAxis points from the target back to the camera, so the camera looks down its own -z. The
    // position must differ from the target, and up must not be parallel to the view direction, or
    // a cross product below is zero.
    Vec3::subtract(getPosition3D(), target, &zAxis);
    zAxis.normalize();
    Vec3 xAxis;
    Vec3::cross(upAxis, zAxis, &xAxis);
    xAxis.normalize();
    Vec3 yAxis;
    Vec3::cross(zAxis, xAxis, &yAxis);
    yAxis.normalize();

    Mat4 rotation;
    // Only the rotation part is filled, one axis per group of four entries, because only the
    // rotation is read back out of this matrix.
    rotation.m[0] = xAxis.x;
    rotation.m[1] = xAxis.y;
    rotation.m[2] = xAxis.z;
    rotation.m[4] = yAxis.x;
    rotation.m[5] = yAxis.y;
    rotation.m[6] = yAxis.z;
    rotation.m[8] = zAxis.x;
    rotation.m[9] = zAxis.y;
    rotation.m[10] = zAxis.z;
    Quaternion q;
    rotation.getRotation(&q);

    // Standard quaternion-to-Euler angles. The clamp keeps rounding from pushing the asin argument
    // past ±1, which would give NaN.
    const float rotationX = std::atan2(2 * (q.w * q.x + q.y * q.z), 1 - 2 * (q.x * q.x + q.y * q.y));
    const float rotationY = std::asin(std::clamp(2 * (q.w * q.y - q.z * q.x), -1.0f, 1.0f));
    const float rotationZ = std::atan2(2 * (q.w * q.z + q.x * q.y), 1 - 2 * (q.y * q.y + q.z * q.z));
    // Node angles turn clockwise about Z.
    setRotation3D(
        Vec3(rotationX * kRadiansToDegrees, rotationY * kRadiansToDegrees, -rotationZ * kRadiansToDegrees));
}

const Mat4& Camera::getViewMatrix() const {
    // memcmp compares the matrices bytewise, so any change at all in the world transform triggers
    // a new inverse and marks the view-projection dirty.
    const Mat4 viewInv = getNodeToWorldTransform();
    if (std::memcmp(viewInv.m, _viewInv.m, sizeof(viewInv.m)) != 0) {
        _viewProjectionDirty = true;
        _viewInv = viewInv;
        _view = viewInv.getInversed();
    }
    return _view;
}

const Mat4& Camera::getViewProjectionMatrix() const {
    // Called only for its side effect: it refreshes _view and may raise the dirty flag read next.
    getViewMatrix();
    if (_viewProjectionDirty) {
        _viewProjectionDirty = false;
        Mat4::multiply(_projection, _view, &_viewProjection);
    }
    return _viewProjection;
}

float Camera::getDepthInView(const Mat4& transform) const {
    const Mat4& view = getViewMatrix();
    const float* v = view.m;
    const float* t = transform.m;
    // The third row of the view matrix applied to the transform's translation gives the z of that
    // origin in view space. It is negated because the camera looks down -z. With an identity view
    // and a translation z of -100, the result is 100.
    return -(v[2] * t[12] + v[6] * t[13] + v[10] * t[14] + v[14]);
}

void Camera::setDepth(std::int8_t depth) {
    // An unchanged depth returns early, so the scene is not asked to re-sort its cameras.
    if (_depth == depth) return;
    _depth = depth;
    if (_scene) _scene->_cameraOrderDirty = true;
}

void Camera::onEnter() {
    // Joins the scene found through the node tree only when no scene is set, then lets Node enter.
    if (!_scene) {
        if (Scene* scene = getScene()) setScene(scene);
    }
    Node::onEnter();
}

void Camera::onExit() {
    setScene(nullptr);
    Node::onExit();
}

std::string Camera::getDescription() const {
    return StringUtils::format("<Camera | Tag = %d>", _tag);
}

void Camera::setScene(Scene* scene) {
    if (_scene == scene) return;
    // std::erase removes every entry for this camera from the old scene's list.
    if (_scene) std::erase(_scene->_cameras, this);
    // Forgotten on leaving too: a scene that comes back (a pop after a push)
    // must find its camera ready to join it again.
    _scene = scene;
    // The find keeps the list free of duplicates. The order is marked dirty only when the camera
    // is actually appended.
    if (scene && std::find(scene->_cameras.begin(), scene->_cameras.end(), this) == scene->_cameras.end()) {
        scene->_cameras.push_back(this);
        scene->_cameraOrderDirty = true;
    }
}

}  // namespace engine
