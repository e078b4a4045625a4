// The framework's shared readers, writers, lookups and geometry helpers.
#include "qk/Common.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string_view>

#include "engine/2d/Scene.h"
#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/Log.h"
#include "engine/platform/GLView.h"
#include "qk/DataFault.h"
#include "qk/NodeExt.h"

namespace {

// The single-precision pi, used in double arithmetic where the angles are
// converted.
constexpr double kPi = 3.1415927410125732;
// The float pi for getPointsOnCircle, whose sums stay in float.
constexpr float kPiF = 3.1415927f;
// Sentinel returned by getDistanceToSegment when the projection falls outside the segment; large
// enough to lose any nearest-distance comparison.
constexpr float kBesideSegment = 1e37f;
// The log buffer holds one more byte for the terminator; vsnprintf cuts longer messages at this
// length, so two long messages that differ only past it count as one.
constexpr std::size_t kMaxLogOnceLength = 16381;

// strtod reads the leading number and yields 0 when there is none, so "12abc" is 12 and "abc" is
// 0.
float readFloat(const std::string& text) {
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

// Read at every call: the design resolution may change during the run, and
// points read before there is a view use an empty screen.
engine::Size designSize() {
    engine::Director* director = engine::Director::findInstance();
    engine::GLView* view = director ? director->getOpenGLView() : nullptr;
    if (!view) {
        // Logged once, though this runs for every prefixed point read before a view exists.
        logOnce("strToPoint: no GL view yet, screen-relative points are measured against 0x0");
        return engine::Size::ZERO;
    }
    return view->getDesignResolutionSize();
}

enum class Anchor { Frame, Right, Top, RightTop, HalfBottom, HalfTop, LeftHalf, RightHalf };

struct Prefix {
    std::string_view text;
    Anchor anchor;
};

// Tested in this order.
constexpr Prefix kPrefixes[] = {
    {"frame:", Anchor::Frame},       {"right:", Anchor::Right},           {"top:", Anchor::Top},
    {"righttop:", Anchor::RightTop}, {"halfbottom:", Anchor::HalfBottom}, {"halftop:", Anchor::HalfTop},
    {"lefthalf:", Anchor::LeftHalf}, {"righthalf:", Anchor::RightHalf},
};

// The first entry in table order whose text starts the input wins; because each text ends in a
// colon, "right:" never matches "righttop:".
const Prefix* findPrefix(std::string_view text) {
    for (const Prefix& prefix : kPrefixes) {
        if (text.starts_with(prefix.text)) return &prefix;
    }
    return nullptr;
}

// Frame treats p as fractions of the screen; every other anchor adds a screen edge or half-edge as
// an offset. On a 960x640 screen, Frame turns (0.5, 0.25) into (480, 160) and HalfTop turns (0,
// -10) into (480, 630).
engine::Vec2 applyAnchor(Anchor anchor, engine::Vec2 p, const engine::Size& screen) {
    const float w = screen.width;
    const float h = screen.height;
    switch (anchor) {
        case Anchor::Frame:
            return {p.x * w, p.y * h};
        case Anchor::Right:
            return {p.x + w, p.y};
        case Anchor::Top:
            return {p.x, p.y + h};
        case Anchor::RightTop:
            return {p.x + w, p.y + h};
        case Anchor::HalfBottom:
            return {p.x + w / 2, p.y};
        case Anchor::HalfTop:
            return {p.x + w / 2, p.y + h};
        case Anchor::LeftHalf:
            return {p.x, p.y + h / 2};
        case Anchor::RightHalf:
            return {p.x + w, p.y + h / 2};
    }
    // Reached only for a value outside the enumerators.
    return p;
}

// Split at the first 'x', so "10x20" is (10, 20); text with no 'x' is (0, 0).
engine::Vec2 readPlainPoint(std::string_view text) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return {};
    return {readFloat(std::string(text.substr(0, x))), readFloat(std::string(text.substr(x + 1)))};
}

// The root of the tree the node is in; a node with no parent is in no scene
// and the running scene stands in.
engine::Node* sceneOf(engine::Node* node) {
    // A parentless node stands for itself only through the running scene; null when there is no
    // director.
    if (!node->getParent()) {
        engine::Director* director = engine::Director::findInstance();
        return director ? director->getRunningScene() : nullptr;
    }
    while (node->getParent())
        node = node->getParent();
    return node;
}

struct LoggedMessages {
    std::mutex mutex;
    std::set<std::string> texts;
};

LoggedMessages& loggedMessages() {
    // Never destroyed: services log from their destructors at exit.
    static LoggedMessages* messages = new LoggedMessages();
    return *messages;
}

}  // namespace

// Base 10 only. Values past the int range are clamped here, and strtol already saturates at the
// long limits, so "9999999999" gives INT_MAX.
int strToInt(const std::string& value) {
    const long number = std::strtol(value.c_str(), nullptr, 10);
    if (number > INT_MAX) return INT_MAX;
    if (number < INT_MIN) return INT_MIN;
    return static_cast<int>(number);
}

float strToFloat(const std::string& value) {
    return readFloat(value);
}

// Case-sensitive and exact: "1", "TRUE" and "yes " are all false.
bool strToBool(const std::string& value) {
    return value == "yes" || value == "Yes" || value == "true" || value == "True";
}

// Example on a 960x640 screen: "right:top:10x20" collects [Right, Top]. Top is applied first,
// giving (10, 660), then Right, giving (970, 660). The screen size is fetched only when at least
// one prefix is present.
engine::Vec2 strToPoint(const std::string& value) {
    // Prefixes stack; collected first and applied innermost first, so a long
    // chain costs no recursion.
    std::vector<Anchor> anchors;
    std::string_view rest = value;
    while (const Prefix* prefix = findPrefix(rest)) {
        anchors.push_back(prefix->anchor);
        rest.remove_prefix(prefix->text.size());
    }
    engine::Vec2 point = readPlainPoint(rest);
    if (anchors.empty()) return point;
    const engine::Size screen = designSize();
    for (auto it = anchors.rbegin(); it != anchors.rend(); ++it)
        point = applyAnchor(*it, point, screen);
    return point;
}

engine::Size strToSize(const std::string& value) {
    return engine::Size(strToPoint(value));
}

// A missing piece is read from empty text and becomes (0, 0); "10x20,30x40" gives origin (10, 20)
// and size 30 by 40. Splitting on ',' lets each piece carry its own prefixes.
engine::Rect strToRect(const std::string& value) {
    std::vector<std::string> pieces;
    split(pieces, value, ',');
    const engine::Vec2 origin = strToPoint(pieces.size() > 0 ? pieces[0] : std::string());
    const engine::Vec2 size = strToPoint(pieces.size() > 1 ? pieces[1] : std::string());
    return engine::Rect(origin.x, origin.y, size.x, size.y);
}

// Each channel is two hex digits: "FF8000" gives 255, 128, 0. strtoul stops at the first non-hex
// digit, so "ZZ" reads as 0.
engine::Color3B strToColor3B(const std::string& value) {
    DATA_ASSERT(value.empty() || value.size() == 6, engine::currentDataPlace(value));
    if (value.empty()) return engine::Color3B::WHITE;
    auto channel = [&value](std::size_t at) {
        return static_cast<std::uint8_t>(std::strtoul(value.substr(at, 2).c_str(), nullptr, 16));
    };
    return engine::Color3B(channel(0), channel(2), channel(4));
}

// Exact, case-sensitive names only.
engine::BlendFunc strToBlendFunc(const std::string& value) {
    if (value == "additive") return engine::BlendFunc::kAdditive;
    if (value == "disable") return engine::BlendFunc::kDisable;
    if (value == "alphapremultiplied") return engine::BlendFunc::kAlphaPremultiplied;
    if (value == "alphanonpremultiplied") return engine::BlendFunc::kAlphaNonPremultiplied;
    engine::log("Warning: strToBlendFunc not know blending by string [%s]", value.c_str());
    return engine::BlendFunc::kDisable;
}

// Sixteen bytes fit the longest int text, "-2147483648", and its terminator.
std::string toStr(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%d", value);
    return buffer;
}

std::string toStr(float value) {
    // Wide enough for FLT_MAX with two decimals.
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.2f", value);
    return buffer;
}

std::string toStr(bool value) {
    return value ? "yes" : "no";
}

// (1.5, 2) becomes "1.50x2.00"; strToPoint reads the two halves back to within the two-decimal
// rounding.
std::string toStr(const engine::Vec2& value) {
    return toStr(value.x) + "x" + toStr(value.y);
}

// The loop stops once start reaches the end, which is why a trailing delimiter adds nothing and
// empty text adds no pieces. "a,,b," gives "a", "", "b".
void split(std::vector<std::string>& out, const std::string& text, char delimiter) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(delimiter, start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// A leading '/' makes the first piece empty. In a path that starts with '/', every empty piece,
// including one from "//", jumps to the scene; in other paths an empty piece is looked up as a
// child named "". "../hud/score" climbs one level, then takes hud and then score.
engine::Node* getNodeByPath(engine::Node* root, const std::string& path) {
    std::vector<std::string> pieces;
    split(pieces, path, '/');
    const bool fromScene = !path.empty() && path.front() == '/';
    engine::Node* node = root;
    for (const std::string& piece : pieces) {
        if (!node) break;
        if (piece == "..") {
            node = node->getParent();
        } else if (piece == ".") {
            continue;
        } else if (piece.empty() && fromScene) {
            node = sceneOf(node);
        } else {
            node = node->getChildByName(piece);
        }
    }
    return node;
}

engine::Node* getNodeByTags(engine::Node* root, const std::vector<int>& tags) {
    engine::Node* node = root;
    for (int tag : tags) {
        // Stops at the first missing child so that later tags are not looked up on null.
        if (!node) break;
        node = node->getChildByTag(tag);
    }
    return node;
}

bool checkPointInNode(const engine::Node* node, const engine::Vec2& point) {
    if (!node) return false;
    // The loop climbs from the node to the root; one hidden ancestor hides the node.
    for (const engine::Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    const engine::Rect box = node->getBoundingBox();
    // Strict comparisons leave points on the box's edges outside.
    return point.x > box.getMinX() && point.x < box.getMaxX() && point.y > box.getMinY() &&
           point.y < box.getMaxY();
}

// atan2(cross, dot) gives the counterclockwise angle in radians, and the minus sign makes
// clockwise positive. For a=(1,0) and b=(0,1), cross is 1 and dot is 0, so the result is -90.
float getAngle(const engine::Vec2& a, const engine::Vec2& b) {
    const double cross = static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    const double dot = static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y;
    return static_cast<float>(std::atan2(cross, dot) * -180 / kPi);
}

float getAngle(const engine::Vec2& v) {
    // v=(0,1) gives -90 and v=(1,0) gives 0.
    return static_cast<float>(std::atan2(static_cast<double>(v.y), static_cast<double>(v.x)) * -180 / kPi);
}

float getDistanceToSegment(const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& p) {
    const engine::Vec2 ab = b - a;
    const engine::Vec2 ap = p - a;
    const float lengthSq = ab.x * ab.x + ab.y * ab.y;
    // Routes may repeat a point; that segment has no "beside".
    if (lengthSq == 0) return ap.length();
    // t is the projection parameter along ab, where 0 is a and 1 is b. For a=(0,0), b=(10,0) and
    // p=(5,3), t is 0.5 and the distance is 3; p=(12,0) gives t=1.2 and the sentinel.
    const float t = (ap.x * ab.x + ap.y * ab.y) / lengthSq;
    if (t < 0 || t > 1) return kBesideSegment;
    return (p - (a + ab * t)).length();
}

void getPointsOnCircle(std::vector<engine::Vec2>& out, unsigned count, float radius, float startAngle) {
    // The resize sets the length to count before every slot is overwritten; count 0 leaves out
    // empty.
    out.resize(count);
    if (count == 0) return;
    const float start = startAngle * kPiF / 180;
    // Example: count 4, radius 1 and startAngle 0 give about (1,0), (0,1), (-1,0), (0,-1).
    const float step = 2 * kPiF / static_cast<float>(count);
    for (unsigned i = 0; i < count; ++i) {
        const float u = start + step * static_cast<float>(i);
        out[i] = engine::Vec2(radius * std::cos(u), radius * std::sin(u));
    }
}

engine::Vec2 getRandomPointOnCircle(const engine::Vec2& center, float radius) {
    // rand() is scaled by 1/2^31 and then by 2 pi to give the angle in radians.
    const double u = std::rand() * (1.0 / 2147483648.0) * kPi * 2;
    return center + engine::Vec2(static_cast<float>(std::cos(u)), static_cast<float>(std::sin(u))) * radius;
}

void logOnce(const char* format, ...) {
    char text[kMaxLogOnceLength + 1];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // A formatting error leaves the empty text, so every such failure shares one entry.
    if (written < 0) text[0] = '\0';

    LoggedMessages& logged = loggedMessages();
    {
        std::lock_guard<std::mutex> lock(logged.mutex);
        // The lock covers only the set; printing happens outside it, so a slow log does not hold
        // up other threads.
        if (!logged.texts.insert(text).second) return;
    }
    engine::log("engine: %s", text);
}

void setKeyDispatcherBackButton(engine::LayerExt* layer) {
    ENGINE_ASSERT(layer);
    auto* listener = engine::EventListenerKeyboard::create();
    // The listener goes with the layer, so the raw pointer never outlives it.
    listener->onKeyReleased = [layer](engine::EventKeyboard::KeyCode key, engine::Event*) {
        if (key == engine::EventKeyboard::KeyCode::KEY_BACK) layer->runEvent("onexit");
    };
    // Scene-graph priority ties the listener to the layer, so it stops with the layer.
    layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
}
