/*
 * Drains SDL's event queue and turns each event into calls on a sink. Fingers and the left mouse
 * button become touches in drawable pixels, Escape becomes the back key, text input passes
 * through, and window events become resize, background and foreground notices. The mouse acts as a
 * single touch tracked by _mouseTouchDown, and _inBackground makes the background notices fire
 * only when the state changes. Quit is forwarded even when there is no window; every other event
 * needs one.
 */
#include "engine/platform/linux/InputTranslator.h"

#include <SDL2/SDL.h>

#include "engine/platform/linux/PlatformWindow.h"

namespace engine::platform {

void InputTranslator::pump() {
    SDL_Event event;
    // The loop runs until the queue is empty, so one pump handles everything queued since the last
    // one.
    while (SDL_PollEvent(&event))
        handle(event);
}

void InputTranslator::handle(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        _sink.onQuitRequested();
        return;
    }
    if (!_window) return;
    switch (event.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                  : TouchPhase::Moved;
            // Finger positions are fractions of the window.
            const float x = event.tfinger.x * static_cast<float>(_window->getPixelWidth());
            const float y = event.tfinger.y * static_cast<float>(_window->getPixelHeight());
            // Finger ids serve directly as touch ids, while the mouse always uses kMouseTouchId.
            _sink.onTouch(phase, static_cast<std::intptr_t>(event.tfinger.fingerId), x, y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            handleMouseButton(event, true);
            break;
        case SDL_MOUSEBUTTONUP:
            handleMouseButton(event, false);
            break;
        case SDL_MOUSEMOTION:
            // Motion counts only while the left button is down. Motion that SDL synthesises from
            // touches is skipped, as it is for buttons.
            if (_mouseTouchDown && event.motion.which != SDL_TOUCH_MOUSEID) {
                float x = 0;
                float y = 0;
                toPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y), x, y);
                _sink.onTouch(TouchPhase::Moved, kMouseTouchId, x, y);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Key repeats are dropped, so holding Escape sends one press and one release.
            if (event.key.keysym.sym == SDLK_ESCAPE && !event.key.repeat)
                _sink.onBackKey(event.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            _sink.onTextInput(event.text.text);
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event);
            break;
        default:
            break;
    }
}

void InputTranslator::handleMouseButton(const SDL_Event& event, bool down) {
    // SDL also reports touch-screen fingers as a synthetic mouse; those already
    // arrived as finger events.
    if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) return;
    // A second down without an up, or the reverse, is dropped, so every Began from the mouse is
    // followed by exactly one Ended.
    if (down == _mouseTouchDown) return;
    _mouseTouchDown = down;
    float x = 0;
    float y = 0;
    toPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y), x, y);
    _sink.onTouch(down ? TouchPhase::Began : TouchPhase::Ended, kMouseTouchId, x, y);
}

void InputTranslator::handleWindowEvent(const SDL_Event& event) {
    // Events for any other window are ignored.
    if (event.window.windowID != _window->getWindowId()) return;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The drawable's pixel size is read from the window rather than taken from the event.
            _sink.onSurfaceResized(_window->getPixelWidth(), _window->getPixelHeight());
            break;
        // A window behind another one is still seen: only a window nobody
        // can see is in the background. Losing the focus is not that.
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            if (!_inBackground) {
                _inBackground = true;
                _sink.onEnterBackground();
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        // Gaining focus also counts as coming back, so a hidden window that regains focus resumes.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            if (_inBackground) {
                _inBackground = false;
                _sink.onEnterForeground();
            }
            break;
        default:
            break;
    }
}

// Mouse coordinates are in window units, while the drawable can be larger. For example, an
// 800-wide window with a 1600-pixel drawable maps x 100 to 200. A zero window size keeps the scale
// at 1.
void InputTranslator::toPixels(float windowX, float windowY, float& x, float& y) const {
    int windowW = 0;
    int windowH = 0;
    SDL_GetWindowSize(_window->getSDLWindow(), &windowW, &windowH);
    const float sx =
        windowW > 0 ? static_cast<float>(_window->getPixelWidth()) / static_cast<float>(windowW) : 1.0f;
    const float sy =
        windowH > 0 ? static_cast<float>(_window->getPixelHeight()) / static_cast<float>(windowH) : 1.0f;
    x = windowX * sx;
    y = windowY * sy;
}

}  // namespace engine::platform
