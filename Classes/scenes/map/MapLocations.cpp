// The flags and the dotted paths of the world map. Each flag is built from
// its template with the macros "flag_position", "flag_image" (the stars
// paid out for the level), "fuel_for_level" and "flag_delay_appearance";
// it rests in the event list of its best result ("star0".."star3") or plays
// that list's "_show" twin once per result. The dots of the newest path pop
// in the first time the map shows it, and only the flag at its end waits
// for them. No dot is put on a location's landmark.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/TutorialManager.h"
#include "Classes/scenes/map/MapLayer.h"
#include "Classes/support/LevelParams.h"
#include "Classes/support/UserData.h"
#include "engine/2d/ActionComposite.h"
#include "engine/2d/ActionEase.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/ActionTransform.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Assert.h"
#include "engine/platform/FileUtils.h"
#include "qk/Common.h"
#include "qk/ImageManager.h"
#include "qk/loadxml/XmlLoader.h"

namespace engine {

namespace {

constexpr const char* kPassedFlag = "ini/map/flag.xml";
constexpr const char* kNextFlag = "ini/map/flag2.xml";
constexpr const char* kDotImage = "images/map/point.png";
// Half the dot picture's width and height.
constexpr float kDotHalfWidth = 7.0f;
constexpr float kDotHalfHeight = 5.0f;
// The flags wait for the newest path's dots the first time it shows.
constexpr float kFlagDelayAfterPath = 4.0f;
constexpr float kFlagDelay = 0.5f;
// The newest path's dots pop in one by one over kDotsSpan seconds after
// kDotsPause.
constexpr float kDotsPause = 2.0f;
constexpr float kDotsSpan = 2.0f;
constexpr float kDotPop = 0.2f;
// Refinement: a curve piece shorter than this is kept, and so is one whose
// two halves' slopes differ by at most kSlopeTolerance.
constexpr float kMinPiece = 5.0f;
constexpr float kSlopeTolerance = 0.2f;

struct CurvePoint {
    Vec2 point;
    float t;
};

float slope(const Vec2& d) {
    return d.y == 0.0f ? 0.0f : d.x / d.y;
}

// Points of the curve, denser where it bends: between each two neighbours
// a midpoint is added while the curve between them is not straight enough.
std::vector<CurvePoint> refine(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3) {
    std::vector<CurvePoint> points;
    for (const float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
        points.push_back({compute_bezier(p0, p1, p2, p3, t), t});
    std::size_t i = 0;
    while (i + 1 < points.size()) {
        const CurvePoint a = points[i];
        ++i;
        CurvePoint e = points[i];
        float t = e.t;
        for (;;) {
            t = (a.t + t) / 2.0f;
            const Vec2 m = compute_bezier(p0, p1, p2, p3, t);
            const Vec2 d = m - a.point;
            if (d.length() < kMinPiece) break;
            if (std::fabs(slope(d) - slope(e.point - m)) <= kSlopeTolerance) break;
            e = {m, t};
            points.insert(points.begin() + static_cast<std::ptrdiff_t>(i), e);
        }
    }
    return points;
}

}  // namespace

Vec2 compute_bezier(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float t) {
    const float u = 1.0f - t;
    return p0 * std::pow(u, 3.0f) + p1 * (3.0f * t * std::pow(u, 2.0f)) +
           p2 * (3.0f * std::pow(t, 2.0f) * u) + p3 * std::pow(t, 3.0f);
}

std::vector<Vec2> MapLayer::computePathPoints(const Vec2& p0, const Vec2& p1, const Vec2& p2,
                                              const Vec2& p3) {
    const std::vector<CurvePoint> curve = refine(p0, p1, p2, p3);
    std::vector<Vec2> dots;
    // Each dot steps kDotSpacing from the last one towards the next curve
    // point that lies further away than that, so no dot passes the curve's
    // end and none lands on either flag.
    Vec2 last = curve.front().point;
    for (std::size_t i = 1; i < curve.size(); ++i) {
        const Vec2& target = curve[i].point;
        while ((target - last).length() > kDotSpacing) {
            last = last + (target - last).getNormalized() * kDotSpacing;
            dots.push_back(last);
        }
    }
    return dots;
}

void MapLayer::buildLocations() {
    for (Node* dot : _pathDots)
        dot->removeFromParent();
    _pathDots.clear();
    UserData& save = *UserData::shared();
    const int passed = save.level_getPassed();
    _locationsMenu->removeAllItems();
    const std::string shownKey = "map_level_" + toStr(passed) + "_pathshowed";
    const bool shown = save.get(shownKey, 0) != 0;
    for (int level = 0; static_cast<std::size_t>(level) < _locations.size() && level <= passed; ++level) {
        // Only the flag at the new path's end waits for the path; the flags
        // the player has seen stay in view while it is drawn.
        const bool waitsForPath = level == passed && passed != 0 && !shown;
        xmlLoader::set_macro("flag_delay_appearance", toStr(waitsForPath ? kFlagDelayAfterPath : kFlagDelay));
        // Left set after the last flag, as the templates may read it later.
        xmlLoader::set_macro("fuel_for_level", toStr(LevelParams::shared()->getFuel(level, false)));
        _locationsMenu->addItem(createLocationItem(level).ptr());
        createPathDots(level, level == passed && !shown);
        if (_locations[static_cast<std::size_t>(level)].stars > 0)
            TutorialManager::shared()->dispatch("unlocked_location");
    }
    xmlLoader::erase_macro("flag_delay_appearance");
    save.write(shownKey, 1);
}

IntrusivePtr<MenuItemImageWithText> MapLayer::createLocationItem(int level) {
    const Location& location = _locations[static_cast<std::size_t>(level)];
    UserData& save = *UserData::shared();
    const int passed = save.level_getPassed();
    const int best = save.level_getScores(level);
    const int paid = save.level_getPaidStars(level);
    const std::string path = level < passed ? kPassedFlag : kNextFlag;
    ENGINE_ASSERT_MSG(FileUtils::getInstance()->isFileExist(path), path.c_str());

    xmlLoader::set_macro("flag_position", toStr(location.pos));
    xmlLoader::set_macro("flag_image", paid > 3 ? std::string("flag_hard") : "flag_" + toStr(paid));
    const IntrusivePtr<Node> node = xmlLoader::load_node(path);
    xmlLoader::erase_macro("flag_position");
    xmlLoader::erase_macro("flag_image");
    IntrusivePtr<MenuItemImageWithText> flag(dynamic_cast<MenuItemImageWithText*>(node.ptr()));
    ENGINE_ASSERT_MSG(flag, path.c_str());

    flag->setName("flag" + toStr(level));
    setMenuItemCallback(flag.ptr(), [this, level](Ref* sender) { cb_showChoose(sender, level); });
    const std::string resting = "star" + toStr(best);
    const std::string appearanceKey = "map_level_appearance" + toStr(level) + "_" + toStr(best);
    if (save.get(appearanceKey, 0) != 0) {
        flag->runEvent(resting);
    } else {
        // The next level's flag keeps its entrance for every rebuild.
        if (level != passed) save.write(appearanceKey, 1);
        flag->runEvent(resting + "_show");
    }
    flag->setPosition(location.pos);
    return flag;
}

std::vector<Vec2> MapLayer::clearOfLandmarks(const std::vector<Vec2>& points) const {
    std::vector<Vec2> clear;
    clear.reserve(points.size());
    for (const Vec2& point : points) {
        const Rect dot(point.x - kDotHalfWidth, point.y - kDotHalfHeight, 2.0f * kDotHalfWidth,
                       2.0f * kDotHalfHeight);
        const bool onLandmark =
            std::any_of(_locations.begin(), _locations.end(), [&dot](const Location& location) {
                return location.landmark.size.width > 0.0f && location.landmark.size.height > 0.0f &&
                       location.landmark.intersectsRect(dot);
            });
        if (!onLandmark) clear.push_back(point);
    }
    return clear;
}

void MapLayer::createPathDots(int level, bool animate) {
    if (level == 0 || level > UserData::shared()->level_getPassed()) return;
    const Location& from = _locations[static_cast<std::size_t>(level) - 1];
    const std::vector<Vec2> points = clearOfLandmarks(computePathPoints(
        from.pos, from.controlA, from.controlB, _locations[static_cast<std::size_t>(level)].pos));
    const auto count = static_cast<float>(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        Sprite* dot = ImageManager::sprite(kDotImage);
        dot->setPosition(points[k]);
        _map->addChild(dot);
        _pathDots.push_back(dot);
        if (!animate) continue;
        dot->setScale(0.0f);
        const float delay = kDotsSpan / count * static_cast<float>(k) + kDotsPause;
        dot->runAction(Sequence::createWithTwoActions(DelayTime::create(delay),
                                                      EaseBackOut::create(ScaleTo::create(kDotPop, 1.0f))));
    }
}

}  // namespace engine
