// Walking along a route: steps, dropped points and allowed angles.
#include "Classes/game/unit/Mover.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "qk/Common.h"

namespace engine {

namespace {

// A window wider than a full turn holds every heading, so 360 loses nothing
// and keeps the degrees far inside what an unsigned holds.
constexpr float kMaxThreshold = 360.0f;

unsigned readThreshold(const std::string& text) {
    const float value = strToFloat(text);
    if (value >= 0.0f && value <= kMaxThreshold) return static_cast<unsigned>(value);
    const unsigned clamped = value > kMaxThreshold ? static_cast<unsigned>(kMaxThreshold) : 0;
    log("Mover: threshold [%s] is not within 0 to 360 degrees; using %u", text.c_str(), clamped);
    return clamped;
}

// Headings are degrees in 0..359: an angle written outside that range is
// the same direction, and a negative one would otherwise turn into a huge
// unsigned that matches no heading.
unsigned readAngle(const std::string& text) {
    const int value = strToInt(text);
    const unsigned wrapped = static_cast<unsigned>((value % 360 + 360) % 360);
    if (value < 0 || value >= 360)
        log("Mover: allowed angle [%s] is not within 0 to 359 degrees; using %u", text.c_str(), wrapped);
    return wrapped;
}

}  // namespace

void Mover::load(const pugi::xml_node& element) {
    const pugi::xml_node params = element.child("params");
    std::vector<std::string> angles;
    split(angles, params.child("allowangles").attribute("value").as_string(), ',');
    for (const std::string& angle : angles)
        _allowAngles.push_back(readAngle(angle));
    _threshold = readThreshold(params.child("thresold").attribute("value").as_string());
}

void Mover::update(float dt) {
    if (_route.empty()) return;
    const float step = _velocity * dt;
    // A step of zero never reaches a point: the quotient is infinite, or NaN
    // when the mover stands on it.
    Vec2 toward;
    std::size_t reached = 0;
    while (reached < _route.size()) {
        toward = (reached == 0 ? _next : _route[reached]) - _position;
        if (!(toward.length() / step < 1.0f)) break;
        ++reached;
    }
    if (reached > 0) {
        _route.erase(_route.begin(), _route.begin() + static_cast<std::ptrdiff_t>(reached));
        if (!_route.empty()) _next = _route.front();
    }

    toward.normalize();
    const double slowdown = (std::fabs(static_cast<double>(toward.x)) + 1.0) * 0.5;
    setPosition(_position + toward * _velocity * dt * static_cast<float>(slowdown));
    if (_route.empty() && _onFinish) _onFinish();
}

void Mover::setPosition(const Vec2& position) {
    const Vec2 target = position;
    Vec2 heading = target - _position;
    heading.normalize();
    _position = target;
    computeDirection(heading);
    if (_onChangePosition) _onChangePosition(_position, Vec2());
}

void Mover::setRoute(const std::vector<Vec2>& route) {
    _route = route;
    if (_route.empty()) {
        if (_onFinish) _onFinish();
        return;
    }
    _next = _route.front();
    Vec2 heading = _route.size() >= 2 ? _route[1] - _route[0] : Vec2(1, 0);
    heading.normalize();
    computeDirection(heading);
    setPosition(_route.front());
}

void Mover::computeDirection(const Vec2& heading) {
    // getAngle answers in [-180, 180]; the zero vector gives 0.
    const float angle = getAngle(heading);
    const double wrapped = angle < 0 ? angle + 360.0f : angle;
    for (const unsigned allowed : _allowAngles) {
        const bool belowUpper = wrapped < static_cast<double>(allowed) + _threshold;
        double lower = static_cast<double>(allowed) - _threshold;
        bool holds;
        if (lower < 0) {
            // Only a window reaching below 0 wraps round; one past 360 does not.
            lower = std::fmod(lower, 360.0);
            if (lower < 0) lower += 360.0;
            holds = belowUpper || wrapped > lower;
        } else {
            holds = belowUpper && wrapped > lower;
        }
        if (holds) {
            _direction = allowed;
            return;
        }
    }
}

float Mover::getRandomAngle() const {
    if (_allowAngles.empty()) return 0.0f;
    return static_cast<float>(_allowAngles[static_cast<std::size_t>(std::rand()) % _allowAngles.size()]);
}

}  // namespace engine
