// The GL surface as the engine sees it: the surface size in pixels, the design
// resolution the game lays out in, the scale and viewport a resolution policy
// derives from them, viewport and scissor rectangles converted from design
// points to pixels, and the touch registry that turns the platform's pixel
// touches into touch events in design points.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/platform/GLContextAttrs.h"

namespace engine {

enum class ResolutionPolicy {
    Stretch = 0,      // each axis scaled on its own
    Fill = 1,         // the larger scale on both axes; parts fall outside
    Fit = 2,          // the smaller scale on both axes; bars fill the rest
    FixedHeight = 3,  // the height scale; the design width is recomputed
    FixedWidth = 4,   // the width scale; the design height is recomputed
    None = 5,         // treated as Stretch
};

class GLView : public Ref {
public:
    // At most this many touches are tracked at once; more are ignored.
    static constexpr int kMaxTouches = 15;

    ~GLView() override;

    // Stops the main loop, removes the platform surface and releases this view.
    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool open) = 0;
    virtual bool shouldClose() { return false; }
    virtual void pollInputEvents() { pollEvents(); }
    // Input arrives through the touch entry points on this platform.
    virtual void pollEvents() {}

    virtual const Size& getFrameSize() const { return _screenSize; }
    // Surface and design resolution both become (width, height).
    virtual void setFrameSize(float width, float height);

    virtual bool setContentScaleFactor(float) { return false; }
    virtual float getContentScaleFactor() const { return 1.0f; }
    virtual bool isRetinaDisplay() const { return false; }

    virtual Size getVisibleSize() const;
    virtual Vec2 getVisibleOrigin() const;
    virtual Rect getVisibleRect() const;

    // Ignored when a side is not positive; otherwise stores the size and the
    // policy and recomputes scale and viewport.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    virtual const Size& getDesignResolutionSize() const { return _designResolutionSize; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }

    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    virtual Rect getScissorRect() const;

    virtual void setViewName(const std::string& name) { _viewName = name; }
    const std::string& getViewName() const { return _viewName; }

    // Touch entry points: `num` touches with platform ids and positions in
    // pixels, origin top left.
    virtual void handleTouchesBegin(int num, const std::intptr_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesMove(int num, const std::intptr_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesEnd(int num, const std::intptr_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesCancel(int num, const std::intptr_t ids[], const float xs[], const float ys[]);

    const Rect& getViewPortRect() const { return _viewPortRect; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // What the engine asks of the surface it makes; set before making a view.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // Forgets every tracked touch without an event (between tests, or when
    // the view that tracked them is gone).
    static void resetTouchRegistry();

protected:
    GLView() = default;

    // Applies the policy to the surface and design sizes.
    void updateDesignResolutionSize();

    Size _screenSize;
    Size _designResolutionSize;
    Rect _viewPortRect;
    std::string _viewName;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::None;

private:
    Vec2 toDesignPoint(float x, float y) const;
    void handleTouchesOfEndingType(bool cancelled, int num, const std::intptr_t ids[], const float xs[],
                                   const float ys[]);
};

}  // namespace engine
