// Level 1 for the tests of the bonus box, the item shop and the info icons:
// the strikes' sheets loaded as the loading scene would, the tutorial
// events a test names counted (each taken by a window that never shows),
// sounds recorded, and the places on the screen a test taps.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/scenes/TutorialManager.h"
#include "Classes/scenes/gamegs/BoxMenu.h"
#include "Classes/support/UserData.h"
#include "engine/2d/Label.h"
#include "engine/base/EventListenerTouch.h"
#include "qk/ImageManager.h"
#include "tests/Classes/scenes/gamegs/WaveScreen.h"

namespace testsupport {

class BonusScreen : public WaveScreen {
protected:
    BonusScreen() {
        afterLaunch = [this, listen = afterLaunch] {
            listen();
            engine::ImageManager::shared()->loadAtlas("images/effects/bonusitems.plist", "bonusitems");
            engine::ImageManager::shared()->loadAtlas("images/effects/explosion.plist", "explosion");
            // After every listener of the scene: a touch some menu swallowed
            // never comes here, as it never reaches the map.
            auto* listener = engine::EventListenerTouchAllAtOnce::create();
            listener->onTouchesBegan = [this](const std::vector<engine::Touch*>& touches, engine::Event*) {
                unclaimedTouches += static_cast<int>(touches.size());
            };
            engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener,
                                                                                                     1);
        };
    }

    // Touches that began and that no menu claimed.
    int unclaimedTouches = 0;

    // These events, and only these, are taken by the tutorials and counted
    // by `heard`.
    void countEvents(const std::vector<std::string>& events) {
        std::string list;
        std::string run;
        for (const std::string& event : events) {
            list += "<" + event + " filename=\"ini/tutorial/probe.xml\" count=\"9999\" forced=\"yes\"/>";
            run += "<" + event + " value=\"" + event + "\"/>";
        }
        replaceAsset("ini/tutorial/tutorials.xml", "<tutorials><list>" + list + "</list><events><run>" + run +
                                                       "</run></events></tutorials>");
    }

    static engine::BoxMenu& box() {
        engine::BoxMenu* box = game().getBoxMenu();
        EXPECT_NE(box, nullptr);
        return *box;
    }
    static engine::Node* boxItem(const std::string& name) { return box().getChildByName(name); }
    static std::string countShown(int item) {
        auto* label =
            dynamic_cast<engine::Label*>(boxItem("item" + std::to_string(item))->getChildByName("count"));
        return label ? label->getString() : "<no label>";
    }
    static int stock(int item) { return engine::UserData::shared()->bonusitem_count(item); }

    // A point of the first road, on the screen, halfway along it.
    static engine::Vec2 roadPoint() {
        const std::vector<engine::Vec2>& lane = game().getGameBoard().getRoutes().front().main;
        return onScreen(lane[lane.size() / 2]);
    }
    // The screen point farthest from every lane of every road among a few
    // candidates; far enough that no strike finds a road there.
    static engine::Vec2 offRoadPoint() {
        engine::Vec2 best;
        float bestDistance = -1.0f;
        for (const engine::Vec2 point :
             {engine::Vec2(40, 600), engine::Vec2(560, 600), engine::Vec2(40, 320), engine::Vec2(1090, 320),
              engine::Vec2(560, 320), engine::Vec2(560, 200)}) {
            const engine::Vec2 onMap = game().getMainLayer()->convertToNodeSpace(point);
            float nearest = 1e9f;
            for (const engine::TripleRoute& route : game().getGameBoard().getRoutes()) {
                for (const std::vector<engine::Vec2>* lane : {&route.main, &route.left, &route.right}) {
                    for (std::size_t i = 0; i + 1 < lane->size(); ++i)
                        nearest = std::min(nearest, toSegment(onMap, (*lane)[i], (*lane)[i + 1]));
                }
            }
            if (nearest > bestDistance) {
                bestDistance = nearest;
                best = point;
            }
        }
        EXPECT_GT(bestDistance, 200.0f) << "a point far from the roads";
        return best;
    }
    static float toSegment(const engine::Vec2& p, const engine::Vec2& a, const engine::Vec2& b) {
        const engine::Vec2 ab = b - a;
        const engine::Vec2 ap = p - a;
        const float length = ab.x * ab.x + ab.y * ab.y;
        const float t = length > 0.0f ? std::clamp((ap.x * ab.x + ap.y * ab.y) / length, 0.0f, 1.0f) : 0.0f;
        return (p - (a + ab * t)).length();
    }
    // The units of that name on the board.
    static int unitsNamed(const std::string& name) {
        int count = 0;
        for (const auto& unit : game().getGameBoard().getUnits())
            count += unit->getName() == name ? 1 : 0;
        return count;
    }
};

}  // namespace testsupport
