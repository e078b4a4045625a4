/*
 * Each factory makes an action, runs an init that stores its fixed values and returns the action
 * autoreleased. startWithTarget reads the node's current value and works out the change. update(t)
 * writes start + change x t back through the node's setters. MoveTo, SkewBy, JumpTo and ScaleBy
 * call their base's startWithTarget first and then overwrite the change it computed. MoveBy and
 * JumpBy remember the position they last set, so motion from elsewhere is folded into their start
 * before each step.
 */
#include "engine/2d/ActionTransform.h"

#include <cmath>

#include "engine/2d/Node.h"
#include "engine/2d/internal/Autoreleased.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Brings an angle change into -180..180 so that the node turns the short way.
float shortWay(float delta) {
    // Adds or subtracts 360 at most once: 190 becomes -170 and -200 becomes 160.
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    return delta;
}

// The rotation setters: one plain rotation when both axes agree, the two
// skew angles otherwise.
void applyRotation(Node* target, float startX, float deltaX, float startY, float deltaY, float t) {
    // The comparison is exact float equality. With start 30/30 and change 90/90, at t = 0.5 the
    // node gets the plain rotation 75.
    if (startX == startY && deltaX == deltaY) {
        target->setRotation(startX + deltaX * t);
    } else {
        target->setRotationSkewX(startX + deltaX * t);
        target->setRotationSkewY(startY + deltaY * t);
    }
}

}  // namespace

// RotateTo -------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float angle) {
    auto* action = new RotateTo();
    action->initWithDuration(duration);
    // Both axes share the end angle. A node with unequal skew angles therefore turns each axis
    // toward the same value.
    action->_endAngleX = action->_endAngleY = angle;
    return autoreleased(action);
}

RotateTo* RotateTo::clone() const {
    auto* action = new RotateTo();
    action->initWithDuration(_duration);
    action->_endAngleX = _endAngleX;
    action->_endAngleY = _endAngleY;
    return autoreleased(action);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // fmod keeps the sign: 370 becomes 10, -370 becomes -10.
    _startAngleX = std::fmod(target->getRotationSkewX(), 360.0f);
    _startAngleY = std::fmod(target->getRotationSkewY(), 360.0f);
    // With a start of 350 and an end of 10, the raw change -340 becomes 20, so the node turns
    // forward 20 degrees rather than back 340.
    _deltaAngleX = shortWay(_endAngleX - _startAngleX);
    _deltaAngleY = shortWay(_endAngleY - _startAngleY);
}

void RotateTo::update(float t) {
    if (_target) applyRotation(_target, _startAngleX, _deltaAngleX, _startAngleY, _deltaAngleY, t);
}

// RotateBy -------------------------------------------------------------------

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    auto* action = new RotateBy();
    action->initWithDuration(duration);
    // Both axes get the same change. applyRotation then chooses the plain setter only when the
    // node's two start angles also match.
    action->_deltaAngleX = action->_deltaAngleY = deltaAngle;
    return autoreleased(action);
}

RotateBy* RotateBy::clone() const {
    // Clone and reverse read only the X change, which create copies to both axes again.
    return create(_duration, _deltaAngleX);
}

RotateBy* RotateBy::reverse() const {
    return create(_duration, -_deltaAngleX);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // The angles are not reduced here. A node at 370 rotated by 20 ends at 390.
    _startAngleX = target->getRotationSkewX();
    _startAngleY = target->getRotationSkewY();
}

void RotateBy::update(float t) {
    if (_target) applyRotation(_target, _startAngleX, _deltaAngleX, _startAngleY, _deltaAngleY, t);
}

// MoveBy, MoveTo -------------------------------------------------------------

void MoveBy::initWithDelta(float duration, const Vec3& deltaPosition) {
    initWithDuration(duration);
    _positionDelta = deltaPosition;
}

MoveBy* MoveBy::create(float duration, const Vec2& deltaPosition) {
    auto* action = new MoveBy();
    // A move made from 2D values leaves depth unchanged, because the Z change is 0.
    action->initWithDelta(duration, Vec3(deltaPosition.x, deltaPosition.y, 0.0f));
    return autoreleased(action);
}

MoveBy* MoveBy::clone() const {
    auto* action = new MoveBy();
    action->initWithDelta(_duration, _positionDelta);
    return autoreleased(action);
}

MoveBy* MoveBy::reverse() const {
    auto* action = new MoveBy();
    action->initWithDelta(_duration, Vec3(-_positionDelta.x, -_positionDelta.y, -_positionDelta.z));
    return autoreleased(action);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // Start and previous are both set to the node's position, so the first update sees no outside
    // motion.
    _previousPosition = _startPosition = target->getPosition3D();
}

void MoveBy::update(float t) {
    if (!_target) return;
    const Vec3 current = _target->getPosition3D();
    // Whatever moved the node since this action last set it shifts the start too. If another
    // MoveBy pushed the node by (5, 0), this one's path moves by (5, 0) as well, so the two moves
    // add up.
    _startPosition.x += current.x - _previousPosition.x;
    _startPosition.y += current.y - _previousPosition.y;
    _startPosition.z += current.z - _previousPosition.z;
    const Vec3 position(_startPosition.x + _positionDelta.x * t, _startPosition.y + _positionDelta.y * t,
                        _startPosition.z + _positionDelta.z * t);
    _target->setPosition3D(position);
    // Remembering the written position lets the next update measure only motion that came from
    // elsewhere.
    _previousPosition = position;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    action->initWithDuration(duration);
    // The end depth is 0, so a node standing at depth 4 moves back to 0.
    action->_endPosition = Vec3(position.x, position.y, 0.0f);
    return autoreleased(action);
}

MoveTo* MoveTo::clone() const {
    return create(_duration, Vec2(_endPosition.x, _endPosition.y));
}

void MoveTo::startWithTarget(Node* target) {
    // The base call fills the start and previous positions; only the change is replaced. A node at
    // (10, 20, 0) with end (40, 20, 0) gets the change (30, 0, 0).
    MoveBy::startWithTarget(target);
    if (!target) return;
    const Vec3 position = target->getPosition3D();
    _positionDelta =
        Vec3(_endPosition.x - position.x, _endPosition.y - position.y, _endPosition.z - position.z);
}

// SkewTo, SkewBy -------------------------------------------------------------

void SkewTo::initWithSkew(float duration, float skewX, float skewY) {
    initWithDuration(duration);
    // _skewX and _skewY keep the creation values for clone and reverse. The end fields are
    // overwritten by SkewBy when it starts.
    _skewX = _endSkewX = skewX;
    _skewY = _endSkewY = skewY;
}

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
    auto* action = new SkewTo();
    action->initWithSkew(duration, skewX, skewY);
    return autoreleased(action);
}

SkewTo* SkewTo::clone() const {
    return create(_duration, _skewX, _skewY);
}

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // X is reduced modulo 180 and Y modulo 360, each keeping its sign.
    _startSkewX = std::fmod(target->getSkewX(), 180.0f);
    _startSkewY = std::fmod(target->getSkewY(), 360.0f);
    // A start X skew of 170 with an end of -170 gives a raw change of -340, which becomes 20. At t
    // = 1 the node stands at 190.
    _deltaX = shortWay(_endSkewX - _startSkewX);
    _deltaY = shortWay(_endSkewY - _startSkewY);
}

void SkewTo::update(float t) {
    if (!_target) return;
    _target->setSkewX(_startSkewX + _deltaX * t);
    _target->setSkewY(_startSkewY + _deltaY * t);
}

SkewBy* SkewBy::create(float duration, float deltaSkewX, float deltaSkewY) {
    auto* action = new SkewBy();
    action->initWithSkew(duration, deltaSkewX, deltaSkewY);
    return autoreleased(action);
}

SkewBy* SkewBy::clone() const {
    // In a SkewBy, _skewX and _skewY hold the change, so the reverse is simply its negation.
    return create(_duration, _skewX, _skewY);
}

SkewBy* SkewBy::reverse() const {
    return create(_duration, -_skewX, -_skewY);
}

void SkewBy::startWithTarget(Node* target) {
    // The SkewTo start reads and reduces the node's skew. The short-way change it computes is then
    // replaced by the full stored change, so a SkewBy of 270 turns 270 degrees, not -90.
    SkewTo::startWithTarget(target);
    if (!target) return;
    _deltaX = _skewX;
    _deltaY = _skewY;
    // These keep the end equal to start + change. update reads only the start and the change.
    _endSkewX = _startSkewX + _deltaX;
    _endSkewY = _startSkewY + _deltaY;
}

// JumpBy, JumpTo -------------------------------------------------------------

void JumpBy::initWithJumps(float duration, const Vec2& deltaPosition, float height, int jumps) {
    initWithDuration(duration);
    // Returning early leaves the change, the height and the count at 0, so the node never moves
    // while the duration still runs.
    if (jumps < 0) {
        log("JumpBy: %d jumps is not a jump count; the action only takes its time", jumps);
        return;
    }
    _delta = deltaPosition;
    _height = height;
    _jumps = jumps;
}

JumpBy* JumpBy::create(float duration, const Vec2& deltaPosition, float height, int jumps) {
    auto* action = new JumpBy();
    action->initWithJumps(duration, deltaPosition, height, jumps);
    return autoreleased(action);
}

JumpBy* JumpBy::clone() const {
    return create(_duration, _delta, _height, _jumps);
}

JumpBy* JumpBy::reverse() const {
    return create(_duration, -_delta, _height, _jumps);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _previousPosition = _startPosition = target->getPosition();
}

void JumpBy::update(float t) {
    if (!_target) return;
    // frac is the progress within the current hop. With 3 jumps at t = 0.5, t x 3 = 1.5 gives frac
    // 0.5, the middle of the second hop.
    const float frac = std::fmod(t * static_cast<float>(_jumps), 1.0f);
    // 4 x frac x (1 - frac) is 0 at each hop's ends and 1 at its middle, so the node rises by
    // exactly the given height above the straight line. At t = 1, frac is 0 and the node lands.
    const float y = _height * 4.0f * frac * (1.0f - frac) + _delta.y * t;
    const float x = _delta.x * t;
    // Outside motion is folded into the start the same way as in MoveBy.
    _startPosition += _target->getPosition() - _previousPosition;
    const Vec2 position = _startPosition + Vec2(x, y);
    _target->setPosition(position);
    _previousPosition = position;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* action = new JumpTo();
    // The change starts at zero and is filled in when the action starts. A refused count leaves
    // _hasEndPosition false, so the change stays zero.
    action->initWithJumps(duration, Vec2(), height, jumps);
    if (jumps >= 0) {
        action->_endPosition = position;
        action->_hasEndPosition = true;
    }
    return autoreleased(action);
}

JumpTo* JumpTo::clone() const {
    auto* action = new JumpTo();
    // The count goes through initWithJumps again, so a copy of a refused action is refused and
    // logged again.
    action->initWithJumps(_duration, Vec2(), _height, _jumps);
    action->_endPosition = _endPosition;
    action->_hasEndPosition = _hasEndPosition;
    return autoreleased(action);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Once the base start has read the node, the change is end minus start: from (0, 0) to (100,
    // 50) it is (100, 50).
    if (target && _hasEndPosition) _delta = _endPosition - _startPosition;
}

// ScaleTo, ScaleBy -----------------------------------------------------------

void ScaleTo::initWithScale(float duration, float scaleX, float scaleY, float scaleZ) {
    initWithDuration(duration);
    _endScaleX = scaleX;
    _endScaleY = scaleY;
    _endScaleZ = scaleZ;
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    auto* action = new ScaleTo();
    action->initWithScale(duration, scale, scale, scale);
    return autoreleased(action);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    // The two-value form sends Z toward 1, whatever the node's Z scale is now.
    action->initWithScale(duration, scaleX, scaleY, 1.0f);
    return autoreleased(action);
}

ScaleTo* ScaleTo::clone() const {
    auto* action = new ScaleTo();
    action->initWithScale(_duration, _endScaleX, _endScaleY, _endScaleZ);
    return autoreleased(action);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
    _startScaleZ = target->getScaleZ();
    // A start of 2 with an end of 0.5 gives a change of -1.5.
    _deltaX = _endScaleX - _startScaleX;
    _deltaY = _endScaleY - _startScaleY;
    _deltaZ = _endScaleZ - _startScaleZ;
}

void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScaleX(_startScaleX + _deltaX * t);
    _target->setScaleY(_startScaleY + _deltaY * t);
    _target->setScaleZ(_startScaleZ + _deltaZ * t);
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    auto* action = new ScaleBy();
    action->initWithScale(duration, factor, factor, factor);
    return autoreleased(action);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    auto* action = new ScaleBy();
    action->initWithScale(duration, factorX, factorY, 1.0f);
    // A Z factor of 1 leaves the Z scale unchanged.
    return autoreleased(action);
}

ScaleBy* ScaleBy::clone() const {
    auto* action = new ScaleBy();
    action->initWithScale(_duration, _endScaleX, _endScaleY, _endScaleZ);
    return autoreleased(action);
}

ScaleBy* ScaleBy::reverse() const {
    auto* action = new ScaleBy();
    // Each factor is inverted: a factor of 2 reverses with 0.5.
    action->initWithScale(_duration, 1.0f / _endScaleX, 1.0f / _endScaleY, 1.0f / _endScaleZ);
    return autoreleased(action);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    if (!target) return;
    // The base start computed end - start from the factor, and this replaces it with start x
    // factor - start. A start of 2 with a factor of 1.5 gives a change of 1 and ends at 3.
    _deltaX = _startScaleX * _endScaleX - _startScaleX;
    _deltaY = _startScaleY * _endScaleY - _startScaleY;
    _deltaZ = _startScaleZ * _endScaleZ - _startScaleZ;
}

}  // namespace engine
