// Walks a unit along a list of points. Each frame the mover steps toward the
// next point at the unit's current speed, at half that speed on vertical
// stretches (the map is seen from an angle, so vertical distances are
// foreshortened), drops the points it reaches and reduces its heading to one
// of the unit's allowed angles: the directions its sprites are drawn in.
//
// The mover knows nothing of units: whoever owns it binds the position and
// end-of-route callbacks. Angles are degrees clockwise from the +x axis, as
// getAngle measures them: right 0, down 90, left 180, up 270.
#pragma once

#include <pugixml.hpp>

#include <functional>
#include <vector>

#include "engine/math/Vec2.h"

namespace engine {

class Mover {
public:
    // The new position, then a second vector that is always (0, 0).
    using OnChangePosition = std::function<void(const Vec2& position, const Vec2& direction)>;
    using OnFinish = std::function<void()>;

    virtual ~Mover() = default;

    virtual float getVelocity() const { return _velocity; }
    virtual void setVelocity(float velocity) { _velocity = velocity; }
    virtual float getDefaultVelocity() const { return _defaultVelocity; }
    virtual void setDefaultVelocity(float velocity) { _defaultVelocity = velocity; }
    virtual const std::vector<unsigned>& getAllowAngles() const { return _allowAngles; }
    virtual void setAllowAngles(const std::vector<unsigned>& angles) { _allowAngles = angles; }
    virtual unsigned getThreshold() const { return _threshold; }
    virtual void setThreshold(unsigned threshold) { _threshold = threshold; }
    virtual unsigned getDirection() const { return _direction; }
    virtual void setDirection(unsigned direction) { _direction = direction; }
    virtual OnChangePosition getOnChangePosition() const { return _onChangePosition; }
    virtual void setOnChangePosition(const OnChangePosition& callback) { _onChangePosition = callback; }
    virtual OnFinish getOnFinish() const { return _onFinish; }
    virtual void setOnFinish(const OnFinish& callback) { _onFinish = callback; }

    // Reads the unit file's "mover" element: "params/allowangles" (integers
    // separated by commas, appended) and "params/thresold" (degrees, whole).
    void load(const pugi::xml_node& element);

    // One step of dt seconds. The last step may carry the mover up to one
    // step past the final point; the end is reported in that same frame.
    void update(float dt);

    // Jumps to `position`, facing the way of the jump; a jump of zero length
    // faces angle 0.
    void setPosition(const Vec2& position);
    const Vec2& getPosition() const { return _position; }

    // Jumps to the first point, which the next step drops. An empty route
    // reports its end at once.
    void setRoute(const std::vector<Vec2>& route);
    // The points still to reach, the next first.
    const std::vector<Vec2>& getRoute() const { return _route; }

    // Turns to the first allowed angle whose window, strictly within the
    // threshold either side, holds the heading; with none, the direction
    // stays. A zero heading counts as angle 0.
    void computeDirection(const Vec2& heading);

    // One of the allowed angles, drawn with rand(); 0 when there are none.
    float getRandomAngle() const;

private:
    std::vector<Vec2> _route;
    // The route's first point, kept beside the position: a step that reaches
    // no point then reads nothing but the mover itself.
    Vec2 _next;
    Vec2 _position;
    float _velocity = 0.0f;
    float _defaultVelocity = 0.0f;
    std::vector<unsigned> _allowAngles;
    unsigned _threshold = 0;
    unsigned _direction = 0;
    OnChangePosition _onChangePosition;
    OnFinish _onFinish;
};

}  // namespace engine
