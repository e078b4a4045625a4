// The info icons of level 1: which new creeps get one (and the saved flag),
// the tap that opens the kind's page and takes the icon away, the page's
// picture, an icon tapped after the level has ended, and the icon's tap
// while a hint, a menu or a touch mode waits for one.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Classes/game/UnitTypes.h"
#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/TutorialManager.h"
#include "Classes/scenes/gamegs/UnitInfo.h"
#include "Classes/support/ScoreCounter.h"
#include "Classes/support/UserData.h"
#include "engine/2d/Label.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "qk/Common.h"
#include "qk/SmartScene.h"
#include "tests/Classes/scenes/TextFit.h"
#include "tests/Classes/scenes/gamegs/BonusScreen.h"

namespace engine {
namespace {

// The running level, for the helpers both fixtures share.
GameGS& level() {
    return *GameGS::getInstance();
}
int icons() {
    int count = 0;
    for (Node* child : level().getInterfaceLayer()->getChildren())
        count += dynamic_cast<UnitInfo*>(child) ? 1 : 0;
    return count;
}
UnitInfo* icon() {
    return dynamic_cast<UnitInfo*>(level().getInterfaceLayer()->getChildByName("unitinfo"));
}
void creep(const char* name) {
    level().getGameBoard().createCreepOnRoute(name, RouteSubType::main, 0);
}
Tutorial* page() {
    const auto& stack = dynamic_cast<SmartScene*>(level().getParent())->getStack();
    return stack.empty() ? nullptr : dynamic_cast<Tutorial*>(stack.back().ptr());
}

class UnitInfoIconTest : public testsupport::BonusScreen {
protected:
    static constexpr int kStart = kAfterFlight;
};

// Level 1 with its own hints.
class UnitInfoUnderHintsTest : public testsupport::LevelScreen {
protected:
    static constexpr int kStart = kAfterFlight;
};

TEST_F(UnitInfoIconTest, EachNewKindWithAPageGetsOneIconOnce) {
    // The medic has no page here; the flyer was shown to this player before.
    removeAsset("ini/tutorial/units/creep_medic.xml");
    save().write("showunitinfo_creep_flyer", true);
    ASSERT_TRUE(play(kStart + 2, {{kStart, [&] {
                                       const int before = icons();
                                       creep("creep_fast");
                                       creep("creep_fast");
                                       EXPECT_EQ(icons(), before + 1) << "two of a new kind in one wave";
                                       EXPECT_EQ(icon()->getInfoPath(), "ini/tutorial/units/creep_fast.xml");
                                       creep("creep_medic");
                                       creep("creep_flyer");
                                       EXPECT_EQ(icons(), before + 1) << "no page, or shown before";
                                   }}}));
    EXPECT_EQ(onDisk("showunitinfo_creep_fast"), "yes");
    EXPECT_EQ(onDisk("showunitinfo_creep_medic"), "<absent>");
}

TEST_F(UnitInfoIconTest, ATapOpensTheKindsPageAndTheIconGoes) {
    ASSERT_TRUE(play(kStart + 4, {{kStart,
                                   [&] {
                                       creep("creep_armored");
                                       ASSERT_NE(icon(), nullptr);
                                       tap(icon()->getChildByName("icon"));
                                   }},
                                  {kStart + 2, [&] {
                                       EXPECT_EQ(icon(), nullptr) << "used once";
                                       ASSERT_NE(page(), nullptr) << "the page is pushed over the level";
                                       EXPECT_NE(page()->getChildByName("portrait"), nullptr);
                                       EXPECT_FALSE(game().isRunning()) << "the level waits under it";
                                   }}}));
    EXPECT_TRUE(lastFrameMatches("level1_unitinfo_page"));
}

TEST_F(UnitInfoIconTest, APageClosesByATapAndAfterTheLevelEndsAnIconDoesNothing) {
    int finishedAt = 0;
    const bool done = playUntil(kStart + 400, [&](int frame) {
        if (frame == kStart) {
            creep("creep_fast");
            tap(icon()->getChildByName("icon"));
        }
        if (frame == kStart + 2) {
            EXPECT_NE(page(), nullptr);
            tapAt(Vec2(560.0f, 320.0f));
        }
        if (frame == kStart + 4) {
            EXPECT_EQ(page(), nullptr) << "a tap closed the page";
            creep("creep_armored");
            ScoreCounter::shared()->set(ScoreCounter::kLives, 0, false);
        }
        if (frame > kStart + 4 && !finishedAt && game().getGameBoard().isFinished()) {
            finishedAt = frame;
            tap(icon()->getChildByName("icon"));
        }
        if (finishedAt && frame == finishedAt + 2) {
            EXPECT_NE(icon(), nullptr) << "the icon stays";
            EXPECT_EQ(page(), nullptr) << "and opens nothing";
            return true;
        }
        return false;
    });
    EXPECT_TRUE(done) << "the level ended";
}

// Every kind's page, in each language and at both screen shapes, lies on
// the screen with its parts on the panel: the name on the title band, the
// portrait, the description and "Tap to close" on the parchment below it,
// clear of the borders, the portrait and the description apart.
TEST_F(UnitInfoIconTest, EveryPageKeepsItsPartsOnItsPanel) {
    const char* kinds[] = {"creep_fast", "creep_armored", "creep_medic", "creep_flyer"};
    // Parts of "images/ui/dialog.png" (640 x 440), from its top left; the
    // parchment with a margin of 8 pixels, so that nothing hugs a border.
    const Size dialog(640.0f, 440.0f);
    const Rect band(20.0f, 20.0f, 600.0f, 56.0f);
    const Rect parchment(28.0f, 104.0f, 584.0f, 308.0f);
    for (const Size size : {Size(1136.0f, 640.0f), Size(1024.0f, 768.0f)}) {
        SCOPED_TRACE(size.width);
        GLViewImpl::setDefaultFrameSize(static_cast<int>(size.width), static_cast<int>(size.height));
        ASSERT_TRUE(
            play(kStart,
                 {{kStart, [&] {
                       for (const char* kind : kinds) {
                           const IntrusivePtr<Tutorial> page =
                               Tutorial::create(UnitInfo::kDir + std::string(kind) + ".xml");
                           const Rect panel = testsupport::onScreen(*page->getChildByName("panel"));
                           EXPECT_TRUE(testsupport::holds(Rect(0.0f, 0.0f, size.width, size.height), panel))
                               << kind;
                           const Rect body = testsupport::partOf(panel, dialog, parchment);
                           const Rect portrait = testsupport::onScreen(*page->getChildByName("portrait"));
                           EXPECT_TRUE(testsupport::holds(body, portrait)) << kind << ": the portrait";
                           for (const char* language : {"en", "de", "ru"}) {
                               struct Part {
                                   const char* node;
                                   std::string text;
                                   Rect within;
                               };
                               const Part parts[] = {
                                   {"title",
                                    testsupport::textOf(language, std::string("unitinfo_") + kind + "_name"),
                                    testsupport::partOf(panel, dialog, band)},
                                   {"textbox/text",
                                    testsupport::textOf(language, std::string("unitinfo_") + kind), body},
                                   {"hint", testsupport::textOf(language, "unitinfo_tap"), body},
                               };
                               for (const Part& part : parts) {
                                   auto* label = dynamic_cast<Label*>(getNodeByPath(page.ptr(), part.node));
                                   ASSERT_NE(label, nullptr) << kind << " " << part.node;
                                   // A label wraps its letters as drawn but keeps its box
                                   // unscaled: a scaled one draws past its box.
                                   if (label->getMaxLineWidth() > 0.0f) {
                                       EXPECT_EQ(label->getScaleX(), 1.0f) << kind;
                                   }
                                   label->setString(part.text);
                                   const Rect drawn = testsupport::onScreen(*label);
                                   EXPECT_TRUE(testsupport::holds(part.within, drawn))
                                       << kind << " " << part.node << " in " << language;
                                   if (std::string(part.node) != "title") {
                                       EXPECT_FALSE(drawn.intersectsRect(portrait))
                                           << kind << " " << part.node << " in " << language;
                                   }
                               }
                           }
                           TutorialManager::shared()->close(page.ptr());
                       }
                   }}}));
    }
}

// Whatever else waits for a tap on level 1 in the first wave (a hint that
// closes on any tap, an open build menu, hero mode, an armed strike), a tap
// on the icon is the icon's: the page opens.
TEST_F(UnitInfoUnderHintsTest, TheIconAnswersWhateverElseWaitsForATap) {
    const std::vector<std::string> hints = {"level1_selectplace", "level1_buildtower", "level1_startwave"};
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"level1_selectplace", [] { TutorialManager::shared()->open("level1_selectplace"); }},
        {"level1_buildtower", [] { TutorialManager::shared()->open("level1_buildtower"); }},
        {"level1_startwave", [] { TutorialManager::shared()->open("level1_startwave"); }},
        {"build menu",
         [this] {
             for (const auto& place : game().getTowerPlaces()) {
                 if (!place->getActive()) continue;
                 tapAt(onScreen(place.ptr()));
                 return;
             }
         }},
        {"hero mode", [] { game().menuHero(nullptr); }},
        {"armed strike", [] { game().menuSkill(nullptr, GameGS::kSkillAirstrike); }},
    };
    for (const auto& [name, waiting] : cases) {
        std::map<int, Step> script;
        save().write("showunitinfo_creep_fast", false);
        script[kStart] = [&] {
            UserData* data = UserData::shared();
            data->write("usetutorial", true);
            // The hints' order is kept by their counts: each one's forerunner shown.
            for (const std::string& hint : hints)
                data->write("tutorial" + hint, hint == name ? 0 : 1);
            waiting();
        };
        script[kStart + 3] = [&] {
            const Tutorial* hint = TutorialManager::shared()->getCurrent();
            if (name.starts_with("level1_")) {
                ASSERT_TRUE(hint && hint->getName() == name) << name;
            }
            creep("creep_fast");
            ASSERT_NE(icon(), nullptr) << name;
            tap(icon()->getChildByName("icon"));
        };
        script[kStart + 5] = [&] {
            EXPECT_EQ(icon(), nullptr) << name;
            EXPECT_NE(page(), nullptr) << name << ": the page opened";
        };
        ASSERT_TRUE(play(kStart + 6, script)) << name;
    }
}

}  // namespace
}  // namespace engine
