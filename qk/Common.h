// The framework's shared free functions: the readers that turn XML attribute
// text into numbers, booleans, points, sizes, rectangles, colours and blend
// modes; value to text for the save file and XML macros; node lookup by path
// and by tags; angles and points on circles for the battle model; a log
// that prints each distinct message once; and the back key of a screen.
//
// Malformed numbers read the way atoi/atof read them (the leading number,
// else 0) and are not reported: data files rely on that leniency.
#pragma once

#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/Colors.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/renderer/BlendFunc.h"

namespace engine {
class LayerExt;
}

// Text to value --------------------------------------------------------------

// Out-of-range numbers saturate at the int limits.
int strToInt(const std::string& value);
float strToFloat(const std::string& value);
// True only for "yes", "Yes", "true" and "True".
bool strToBool(const std::string& value);
// "XxY", with optional stacked screen-relative prefixes ("frame:", "right:",
// "top:", "righttop:", "halfbottom:", "halftop:", "lefthalf:", "righthalf:")
// measured against the current design resolution; the innermost prefix
// applies first. A text without "x" is (0, 0).
engine::Vec2 strToPoint(const std::string& value);
engine::Size strToSize(const std::string& value);
// "origin,size", each piece read by strToPoint.
engine::Rect strToRect(const std::string& value);
// "RRGGBB"; the empty text is white. Any other length stops the program.
engine::Color3B strToColor3B(const std::string& value);
// "additive", "disable", "alphapremultiplied" or "alphanonpremultiplied";
// anything else is logged and disables blending.
engine::BlendFunc strToBlendFunc(const std::string& value);

// Value to text ----------------------------------------------------------------

std::string toStr(int value);
// Two decimals.
std::string toStr(float value);
// "yes" or "no".
std::string toStr(bool value);
// "X.XXxY.YY", the form strToPoint reads back.
std::string toStr(const engine::Vec2& value);

// Appends the pieces of `text` between delimiters to `out`. A trailing
// delimiter adds no empty piece; a leading one, or two in a row, do.
void split(std::vector<std::string>& out, const std::string& text, char delimiter);

// Node lookup ------------------------------------------------------------------

// Follows a "/"-separated path of child names from `root`: ".." is the parent,
// "." stays, and a leading "/" starts from the scene the node is in (the
// running scene for a node in none). The empty path is the root; null when
// the root is null or a step finds nothing.
engine::Node* getNodeByPath(engine::Node* root, const std::string& path);

// As above; null also when the node found is not a T.
template <class T>
T* getNodeByPath(engine::Node* root, const std::string& path) {
    return dynamic_cast<T*>(getNodeByPath(root, path));
}

// Takes the child with each tag in turn; the root itself for no tags, null as
// soon as a step finds nothing.
engine::Node* getNodeByTags(engine::Node* root, const std::vector<int>& tags);

// True when `point` (in the parent's space) lies strictly inside the node's
// bounding box and neither the node nor any ancestor is invisible.
bool checkPointInNode(const engine::Node* node, const engine::Vec2& point);

// Geometry (degrees, clockwise positive) -----------------------------------------

// The signed angle from a to b.
float getAngle(const engine::Vec2& a, const engine::Vec2& b);
// The angle of v from the x axis.
float getAngle(const engine::Vec2& v);
// The distance from p to the segment ab; 1e37 when p lies beside the segment
// (its projection falls outside it). A segment of one point measures to that
// point.
float getDistanceToSegment(const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& p);
// `count` points evenly spaced on a circle round the origin, the first at
// `startAngle`.
void getPointsOnCircle(std::vector<engine::Vec2>& out, unsigned count, float radius, float startAngle);
// A point on the circle at an angle drawn from rand().
engine::Vec2 getRandomPointOnCircle(const engine::Vec2& center, float radius);

// Logging ------------------------------------------------------------------------

// Logs "engine: <message>" the first time a message text is seen, nothing after.
void logOnce(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Back key ------------------------------------------------------------------------

// Releasing the back key (Escape here) runs the layer's "onexit" event list;
// the listener lives as long as the layer.
void setKeyDispatcherBackButton(engine::LayerExt* layer);
