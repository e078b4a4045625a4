// A node that supplies the projection and view matrices of one rendering
// pass. A scene renders its tree once for each camera it holds, lowest depth
// first, and a node is drawn only by cameras whose flag bits meet its camera
// mask.
//
// Every scene owns a default camera (depth 0, flag 1) that follows the
// Director's projection: the orthographic 2D one with the origin at the
// bottom left, or the 3D perspective one looking down at the design plane
// from the Director's eye distance. A camera belongs to a scene's list while
// it is inside that running scene.
#pragma once

#include <cstdint>
#include <string>

#include "engine/2d/Node.h"
#include "engine/math/Mat4.h"

namespace engine {

class Scene;

class Camera : public Node {
public:
    // The camera flag of the default camera.
    static constexpr std::uint16_t kDefaultFlag = 1;

    // A camera set up by initDefault with depth 0 (autoreleased).
    static Camera* createDefaultCamera();
    // The camera a scene is rendering for; null outside a scene's render.
    static const Camera* getVisitingCamera() { return s_visitingCamera; }

    ~Camera() override;

    // Follows the Director's window size and projection; a custom projection
    // leaves the camera as it is.
    bool initDefault();
    // Turns the camera, from where it stands, to face `target`.
    virtual void lookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));

    const Mat4& getProjectionMatrix() const { return _projection; }
    // The inverse of the camera's node-to-world transform, cached.
    const Mat4& getViewMatrix() const;
    // Projection times view.
    const Mat4& getViewProjectionMatrix() const;
    // How far in front of the camera the origin of `transform` lies.
    float getDepthInView(const Mat4& transform) const;

    std::uint16_t getCameraFlag() const { return _cameraFlag; }
    void setCameraFlag(std::uint16_t flag) { _cameraFlag = flag; }
    // Scenes render their cameras by ascending depth.
    std::int8_t getDepth() const { return _depth; }
    void setDepth(std::int8_t depth);

    float getFOV() const { return _fieldOfView; }
    float getNearPlane() const { return _nearPlane; }
    float getFarPlane() const { return _farPlane; }

    void onEnter() override;
    void onExit() override;
    std::string getDescription() const override;

protected:
    Camera() = default;

private:
    friend class Scene;

    // Moves the camera from its scene's list to that of `scene`.
    void setScene(Scene* scene);

    static Camera* s_visitingCamera;

    Scene* _scene = nullptr;  // not retained
    Mat4 _projection;
    mutable Mat4 _view;
    mutable Mat4 _viewInv;
    mutable Mat4 _viewProjection;
    float _fieldOfView = 0.0f;
    float _zoomX = 0.0f;
    float _zoomY = 0.0f;
    float _aspectRatio = 0.0f;
    float _nearPlane = 0.0f;
    float _farPlane = 0.0f;
    mutable bool _viewProjectionDirty = true;
    std::uint16_t _cameraFlag = kDefaultFlag;
    std::int8_t _depth = -1;
};

}  // namespace engine
