/*
 * Converts the surface size and the design size into a scale and a centred viewport, maps
 * design-point rectangles to pixels for glViewport and glScissor and back again, and turns the
 * platform's touch batches into EventTouch dispatches. Every view shares one process-wide touch
 * registry. A begin takes a free slot and creates a Touch, a move updates it, and an end or cancel
 * frees the slot, dispatches the event and releases the Touch. Pixel positions become design
 * points by subtracting the viewport origin and dividing by the scale. Example: with a 1280x720
 * screen, a 640x480 design and Fit, the scale is 1.5 and the viewport origin is (160, 0), so pixel
 * (400, 300) becomes (160, 200). When no Director exists, events are dropped but the registry
 * bookkeeping still happens.
 */
#include "engine/platform/GLView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventTouch.h"
#include "engine/base/Touch.h"
#include "engine/platform/GL.h"

namespace engine {

namespace {

// Holds the value-initialised GLContextAttrs defaults until setGLContextAttrs replaces them; the
// statics copy it in and out.
GLContextAttrs contextAttrs;

// One registry for the process, as the platform has one touch screen: slot i
// holds the Touch of a finger while bit i is set, and the platform id of that
// finger maps to i. The registry holds the only reference to each Touch.
struct TouchRegistry {
    // The bit mask is a uint32, so kMaxTouches must stay at 32 or below for 1u << slot to work.
    Touch* touchesBySlot[GLView::kMaxTouches] = {};
    std::uint32_t usedSlots = 0;
    std::map<std::intptr_t, int> slotOfId;

    TouchRegistry() = default;
    TouchRegistry(const TouchRegistry&) = delete;
    TouchRegistry& operator=(const TouchRegistry&) = delete;
    ~TouchRegistry() { clear(); }

    // Returns the lowest clear bit and marks it used. Example: with usedSlots 0b0111 it returns 3
    // and leaves 0b1111. It returns -1 once all kMaxTouches slots are taken, and the caller then
    // drops that finger.
    int takeFreeSlot() {
        for (int slot = 0; slot < GLView::kMaxTouches; ++slot) {
            if (!(usedSlots & (1u << slot))) {
                usedSlots |= 1u << slot;
                return slot;
            }
        }
        return -1;
    }

    // Releases nothing; the caller releases the Touch and erases its slotOfId entry.
    void freeSlot(int slot) {
        touchesBySlot[slot] = nullptr;
        usedSlots &= ~(1u << slot);
    }

    // Releases the registry's reference to each held Touch without dispatching anything, then
    // forgets every id.
    void clear() {
        for (Touch*& touch : touchesBySlot) {
            if (touch) touch->release();
            touch = nullptr;
        }
        usedSlots = 0;
        slotOfId.clear();
    }
};

// A function-local static, built on first use and destroyed at exit, when its destructor runs
// clear.
TouchRegistry& touches() {
    static TouchRegistry registry;
    return registry;
}

// An empty batch or a missing Director sends nothing; the event lives on the stack only for the
// dispatch.
void dispatch(EventTouch::EventCode code, const std::vector<Touch*>& batch) {
    if (batch.empty()) return;
    Director* director = Director::findInstance();
    if (!director) return;
    EventTouch event;
    event.setEventCode(code);
    event.setTouches(batch);
    director->getEventDispatcher()->dispatchEvent(&event);
}

}  // namespace

GLView::~GLView() = default;

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    contextAttrs = attrs;
}

GLContextAttrs GLView::getGLContextAttrs() {
    return contextAttrs;
}

void GLView::resetTouchRegistry() {
    touches().clear();
}

// Scale and viewport are not recomputed here; they keep their old values until
// setDesignResolutionSize runs.
void GLView::setFrameSize(float width, float height) {
    _screenSize = Size(width, height);
    _designResolutionSize = _screenSize;
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Written as !(x > 0) so that NaN is rejected as well.
    if (!(width > 0) || !(height > 0)) return;
    _designResolutionSize = Size(width, height);
    _resolutionPolicy = policy;
    updateDesignResolutionSize();
}

// Example: a 1280x720 screen with a 960x640 design gives scaleX 1.333 and scaleY 1.125. Fill takes
// 1.333 for both, so the viewport is 1280x853.3 at origin (0, -66.7). FixedHeight keeps 1.125 and
// sets the design width to ceil(1137.8) = 1138.
void GLView::updateDesignResolutionSize() {
    if (!(_screenSize.width > 0 && _screenSize.height > 0 && _designResolutionSize.width > 0 &&
          _designResolutionSize.height > 0)) {
        return;
    }
    _scaleX = _screenSize.width / _designResolutionSize.width;
    _scaleY = _screenSize.height / _designResolutionSize.height;
    switch (_resolutionPolicy) {
        case ResolutionPolicy::Fill:
            _scaleX = _scaleY = std::max(_scaleX, _scaleY);
            break;
        case ResolutionPolicy::Fit:
            _scaleX = _scaleY = std::min(_scaleX, _scaleY);
            break;
        case ResolutionPolicy::FixedHeight:
            _scaleX = _scaleY;
            _designResolutionSize.width = std::ceil(_screenSize.width / _scaleX);
            break;
        case ResolutionPolicy::FixedWidth:
            _scaleY = _scaleX;
            _designResolutionSize.height = std::ceil(_screenSize.height / _scaleY);
            break;
        default:
            break;
    }
    const float viewPortW = _designResolutionSize.width * _scaleX;
    const float viewPortH = _designResolutionSize.height * _scaleY;
    _viewPortRect.setRect((_screenSize.width - viewPortW) / 2, (_screenSize.height - viewPortH) / 2,
                          viewPortW, viewPortH);

    Director* director = Director::findInstance();
    // Only the Director's own view triggers its resize handling.
    if (director && director->getOpenGLView() == this) director->onDesignResolutionChanged();
}

// Under Fill, the on-screen part of the design is the screen divided by the scale. Example:
// 1280x720 at scale 1.333 shows 960x540.
Size GLView::getVisibleSize() const {
    if (_resolutionPolicy == ResolutionPolicy::Fill)
        return Size(_screenSize.width / _scaleX, _screenSize.height / _scaleY);
    return _designResolutionSize;
}

// Centres the cut-off part. Example: a 640-tall design showing 540 points gives origin y (640 -
// 540) / 2 = 50.
Vec2 GLView::getVisibleOrigin() const {
    if (_resolutionPolicy == ResolutionPolicy::Fill) {
        return Vec2((_designResolutionSize.width - _screenSize.width / _scaleX) / 2,
                    (_designResolutionSize.height - _screenSize.height / _scaleY) / 2);
    }
    return Vec2(0, 0);
}

Rect GLView::getVisibleRect() const {
    const Vec2 origin = getVisibleOrigin();
    const Size size = getVisibleSize();
    return Rect(origin.x, origin.y, size.width, size.height);
}

// Design points to pixels: scale, then add the viewport origin; the casts truncate toward zero.
void GLView::setViewPortInPoints(float x, float y, float w, float h) {
    glViewport(static_cast<GLint>(x * _scaleX + _viewPortRect.origin.x),
               static_cast<GLint>(y * _scaleY + _viewPortRect.origin.y), static_cast<GLsizei>(w * _scaleX),
               static_cast<GLsizei>(h * _scaleY));
}

void GLView::setScissorInPoints(float x, float y, float w, float h) {
    glScissor(static_cast<GLint>(x * _scaleX + _viewPortRect.origin.x),
              static_cast<GLint>(y * _scaleY + _viewPortRect.origin.y), static_cast<GLsizei>(w * _scaleX),
              static_cast<GLsizei>(h * _scaleY));
}

bool GLView::isScissorEnabled() {
    return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
}

// Inverse of setScissorInPoints; it reads live GL state, so a context must be current.
Rect GLView::getScissorRect() const {
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    return Rect((static_cast<float>(box[0]) - _viewPortRect.origin.x) / _scaleX,
                (static_cast<float>(box[1]) - _viewPortRect.origin.y) / _scaleY,
                static_cast<float>(box[2]) / _scaleX, static_cast<float>(box[3]) / _scaleY);
}

Vec2 GLView::toDesignPoint(float x, float y) const {
    return Vec2((x - _viewPortRect.origin.x) / _scaleX, (y - _viewPortRect.origin.y) / _scaleY);
}

void GLView::handleTouchesBegin(int num, const std::intptr_t ids[], const float xs[], const float ys[]) {
    TouchRegistry& registry = touches();
    std::vector<Touch*> batch;
    for (int i = 0; i < num; ++i) {
        // An id that is already tracked is ignored, so a repeated begin creates no second Touch.
        if (registry.slotOfId.count(ids[i])) continue;
        const int slot = registry.takeFreeSlot();
        if (slot < 0) continue;
        // This new reference is the registry's only one and is released when the finger ends or
        // the registry clears.
        auto* touch = new Touch();
        const Vec2 point = toDesignPoint(xs[i], ys[i]);
        touch->setTouchInfo(slot, point.x, point.y);
        registry.touchesBySlot[slot] = touch;
        registry.slotOfId[ids[i]] = slot;
        batch.push_back(touch);
    }
    dispatch(EventTouch::EventCode::BEGAN, batch);
}

void GLView::handleTouchesMove(int num, const std::intptr_t ids[], const float xs[], const float ys[]) {
    TouchRegistry& registry = touches();
    std::vector<Touch*> batch;
    for (int i = 0; i < num; ++i) {
        const auto found = registry.slotOfId.find(ids[i]);
        if (found == registry.slotOfId.end()) continue;
        Touch* touch = registry.touchesBySlot[found->second];
        // A mapped finger without its Touch is skipped alone; the other
        // fingers of the call still move.
        if (!touch) continue;
        const Vec2 point = toDesignPoint(xs[i], ys[i]);
        touch->setTouchInfo(found->second, point.x, point.y);
        batch.push_back(touch);
    }
    dispatch(EventTouch::EventCode::MOVED, batch);
}

void GLView::handleTouchesEnd(int num, const std::intptr_t ids[], const float xs[], const float ys[]) {
    handleTouchesOfEndingType(false, num, ids, xs, ys);
}

void GLView::handleTouchesCancel(int num, const std::intptr_t ids[], const float xs[], const float ys[]) {
    handleTouchesOfEndingType(true, num, ids, xs, ys);
}

// Shared by end and cancel; only the event code differs.
void GLView::handleTouchesOfEndingType(bool cancelled, int num, const std::intptr_t ids[], const float xs[],
                                       const float ys[]) {
    TouchRegistry& registry = touches();
    std::vector<Touch*> batch;
    for (int i = 0; i < num; ++i) {
        const auto found = registry.slotOfId.find(ids[i]);
        if (found == registry.slotOfId.end()) continue;
        const int slot = found->second;
        Touch* touch = registry.touchesBySlot[slot];
        // The slot is freed either way, so that no finger holds it for good;
        // the other fingers of the call still end.
        registry.freeSlot(slot);
        registry.slotOfId.erase(found);
        if (!touch) continue;
        const Vec2 point = toDesignPoint(xs[i], ys[i]);
        touch->setTouchInfo(slot, point.x, point.y);
        batch.push_back(touch);
    }
    dispatch(cancelled ? EventTouch::EventCode::CANCELLED : EventTouch::EventCode::ENDED, batch);
    // The registry's reference, taken at begin, is given up once the event has been dispatched (or
    // dropped for want of a Director).
    for (Touch* touch : batch)
        touch->release();
}

}  // namespace engine
