// One finger on the screen. The view keeps one Touch per active finger and
// updates it as the finger moves; listeners read its points in GL
// coordinates (origin bottom left, y up), converted through the Director on
// every query, while the Touch itself stores view coordinates (design points,
// origin top left, y down).
#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace engine {

class Touch : public Ref {
public:
    Touch() = default;

    // Records a new point for the finger in slot `id`. The first call also
    // makes it the start point, so the first delta is (0, 0).
    void setTouchInfo(int id, float x, float y);

    int getID() const { return _id; }

    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    // The last step only: the current minus the previous location.
    Vec2 getDelta() const;

    const Vec2& getLocationInView() const { return _point; }
    const Vec2& getPreviousLocationInView() const { return _prevPoint; }
    const Vec2& getStartLocationInView() const { return _startPoint; }

private:
    int _id = 0;
    bool _startPointCaptured = false;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _prevPoint;
};

}  // namespace engine
