// Interval actions that animate a node's transform: rotation, position
// (straight or in hops), skew and scale.
//
// A To-action fixes its end value when it is made and works out the change
// when it starts; a By-action fixes the change. Start values are read anew at
// every start, so a By-action restarted by a repeat carries on from where the
// node stands. To-actions have no reverse (null). Each action reads and writes
// the node only through its virtual property operations, and does nothing
// while it has no target.
//
// Moves and jumps stack: each update first adds whatever the node moved since
// the action last placed it, so two moves on one node add up and a node moved
// by other code keeps that displacement.
#pragma once

#include "engine/2d/ActionInterval.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

// Turns the short way, by at most 180 degrees, to an absolute angle.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);

    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateTo() = default;

    float _endAngleX = 0.0f;
    float _endAngleY = 0.0f;
    float _startAngleX = 0.0f;
    float _startAngleY = 0.0f;
    float _deltaAngleX = 0.0f;
    float _deltaAngleY = 0.0f;
};

// A node with a rotational skew (different X and Y angles) turns each axis
// on its own.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);

    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy() = default;

    float _deltaAngleX = 0.0f;
    float _deltaAngleY = 0.0f;
    float _startAngleX = 0.0f;
    float _startAngleY = 0.0f;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& deltaPosition);

    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy() = default;
    void initWithDelta(float duration, const Vec3& deltaPosition);

    Vec3 _positionDelta;
    Vec3 _startPosition;
    Vec3 _previousPosition;
};

// Goes to (x, y, 0).
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);

    MoveTo* clone() const override;
    MoveBy* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    MoveTo() = default;

    Vec3 _endPosition;
};

// Starts from the node's skew reduced to -180..180 on X and -360..360 on Y,
// and changes each axis by at most 180 degrees.
class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float duration, float skewX, float skewY);

    SkewTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    SkewTo() = default;
    void initWithSkew(float duration, float skewX, float skewY);

    // The values given at creation: the end skew here, the change in SkewBy.
    float _skewX = 0.0f;
    float _skewY = 0.0f;
    float _startSkewX = 0.0f;
    float _startSkewY = 0.0f;
    float _endSkewX = 0.0f;
    float _endSkewY = 0.0f;
    float _deltaX = 0.0f;
    float _deltaY = 0.0f;
};

class SkewBy : public SkewTo {
public:
    static SkewBy* create(float duration, float deltaSkewX, float deltaSkewY);

    SkewBy* clone() const override;
    SkewBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    SkewBy() = default;
};

// Hops along the straight line from start to end: `jumps` parabolas of the
// given height; with 0 jumps the node moves on the line. A negative count is
// logged and the action then only takes its time.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& deltaPosition, float height, int jumps);

    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    JumpBy() = default;
    void initWithJumps(float duration, const Vec2& deltaPosition, float height, int jumps);

    Vec2 _startPosition;
    Vec2 _delta;
    float _height = 0.0f;
    int _jumps = 0;
    Vec2 _previousPosition;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);

    JumpTo* clone() const override;
    JumpBy* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    JumpTo() = default;

    Vec2 _endPosition;
    // False when the jump count was refused: the node then stays put.
    bool _hasEndPosition = false;
};

class ScaleTo : public ActionInterval {
public:
    // X, Y and Z.
    static ScaleTo* create(float duration, float scale);
    // Z goes to 1.
    static ScaleTo* create(float duration, float scaleX, float scaleY);

    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo() = default;
    void initWithScale(float duration, float scaleX, float scaleY, float scaleZ);

    float _startScaleX = 0.0f;
    float _startScaleY = 0.0f;
    float _startScaleZ = 0.0f;
    // The factors in ScaleBy.
    float _endScaleX = 0.0f;
    float _endScaleY = 0.0f;
    float _endScaleZ = 0.0f;
    float _deltaX = 0.0f;
    float _deltaY = 0.0f;
    float _deltaZ = 0.0f;
};

// Multiplies the scale at start by the factors.
class ScaleBy : public ScaleTo {
public:
    // X, Y and Z.
    static ScaleBy* create(float duration, float factor);
    // Z stays.
    static ScaleBy* create(float duration, float factorX, float factorY);

    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    ScaleBy() = default;
};

}  // namespace engine
