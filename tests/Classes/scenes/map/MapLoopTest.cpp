// One level's round trip on the shipped data, the way a player makes it:
// the main menu, the world map, the first flag, the choose window, normal
// mode, the loading scene, level 1 to its end, the result dialog closed,
// and the map again, which acts on the win: the laboratory (closed again),
// the next flag and the path to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/scenes/LoadLevelScene.h"
#include "Classes/scenes/gamegs/VictoryMenu.h"
#include "Classes/scenes/lab/Laboratory.h"
#include "Classes/scenes/map/MapDialogs.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/base/EventCustom.h"
#include "tests/Classes/scenes/ScreenTest.h"

namespace engine {
namespace {

class MapLoopTest : public testsupport::ScreenTest {};

TEST_F(MapLoopTest, ALevelWonFromTheMapLeadsBackToItsNextFlag) {
    declineTutorials();
    std::vector<int> labAskedAt;
    afterLaunch = [&] {
        // The strip shows the same figures whatever ran before in the process.
        ScoreCounter::shared()->set(ScoreCounter::kGold, 200, true);
        ScoreCounter::shared()->set(ScoreCounter::kFuel, 10, true);
        ScoreCounter::shared()->set(ScoreCounter::kStars, 0, true);
        Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            mapdialogs::kRequestEvent, [&](EventCustom* event) {
                if (*static_cast<mapdialogs::Dialog*>(event->getUserData()) == mapdialogs::Dialog::Laboratory)
                    labAskedAt.push_back(static_cast<int>(Director::getInstance()->getTotalFrames()));
            });
    };
    const std::string before = files / "map-before.png";
    const std::string after = files / "map-after.png";
    const std::string choose = files / "choose.png";
    int chooseAt = 0;
    int mapAt = 0;
    int levelAt = 0;
    int dialogAt = 0;
    int loadingAgainAt = 0;
    int mapAgainAt = 0;
    int labOpenAt = 0;
    int labClosedAt = 0;
    std::size_t dotsOnReturn = 0;
    const bool done = playUntil(3000, [&](int frame) {
        if (!mapAt && runningMap()) mapAt = frame;
        // The flag has risen by then.
        if (mapAt && frame == mapAt + 60) captureNextFrame(before);
        if (!chooseAt && nodeAt("choose")) chooseAt = frame;
        // The window is looked at before its Play button is tapped.
        if (chooseAt && frame == chooseAt + 20) captureNextFrame(choose);
        if (chooseAt && frame < chooseAt + 22) return false;
        if (!levelAt) {
            if (frame > mapAt + 60 && walkIntoLevelOne()) levelAt = frame;
            return false;
        }
        GameGS* level = GameGS::getInstance();
        if (frame == levelAt + 10) level->getGameBoard().finishGame();
        if (!dialogAt && level && level->getChildByName(VictoryMenu::kName)) {
            dialogAt = frame;
            tap(dynamic_cast<NodeExt*>(level->getChildByName(VictoryMenu::kName))
                    ->getChildByPath("menu/close"));
        }
        LoadLevelScene* loading = LoadLevelScene::getInstance();
        if (dialogAt && !loadingAgainAt && loading && loading->isRunning()) loadingAgainAt = frame;
        if (loadingAgainAt && !mapAgainAt && runningMap()) {
            mapAgainAt = frame;
            dotsOnReturn = runningMap()->getPathDots().size();
        }
        // The laboratory slides in over the map: the player closes it, and
        // the map, held while it was open, goes on from where it was.
        Laboratory* lab = nullptr;
        for (Node* child : Director::getInstance()->getRunningScene()->getChildren())
            lab = lab ? lab : dynamic_cast<Laboratory*>(child);
        if (mapAgainAt && lab && !labOpenAt) labOpenAt = frame;
        if (labOpenAt && frame == labOpenAt + 40) tap(lab->getChildByName("menu")->getChildByName("close"));
        if (labOpenAt && !lab && !labClosedAt) labClosedAt = frame;
        if (!labClosedAt) return false;
        // The path's dots pop in over 2 s after 2 s, the flags at 4 s, on
        // the map's own clock, which stood while the laboratory was open.
        const int mapTime = frame - mapAgainAt - (labClosedAt - labOpenAt);
        if (mapTime == 268) {
            // Full fuel hides the strip's refill timer, which follows the
            // wall clock.
            ScoreCounter::shared()->set(ScoreCounter::kFuel, 10, false);
        }
        if (mapTime == 270) captureNextFrame(after);
        return mapTime == 272;
    });
    ASSERT_TRUE(done) << "map " << mapAt << ", level " << levelAt << ", dialog " << dialogAt
                      << ", loading again " << loadingAgainAt << ", map again " << mapAgainAt;
    EXPECT_EQ(dialogAt - (levelAt + 10), 61) << "the dialog a second after the end";
    EXPECT_EQ(mapAgainAt - loadingAgainAt, 121) << "the loading scene waits 2.0 s";
    ASSERT_EQ(labAskedAt.size(), 1u) << "the laboratory, once";
    EXPECT_LE(labAskedAt.front() - mapAgainAt, 3) << "in the frames after the map shows";
    EXPECT_EQ(labClosedAt - labOpenAt, 71) << "closed after 40 frames, gone 0.5 s after the tap is seen";
    EXPECT_GT(dotsOnReturn, 10u) << "the path into level 2";
    EXPECT_EQ(onDisk("level_passed"), "1");
    EXPECT_EQ(onDisk("lastgameresult"), "0");
    EXPECT_EQ(onDisk("gamewincounter"), "1");
    EXPECT_EQ(onDisk("map_level_1_pathshowed"), "1");
    EXPECT_EQ(onDisk("map_level_appearance0_3"), "1");
    EXPECT_TRUE(frameMatches(before, "map_before_level1"));
    EXPECT_TRUE(frameMatches(choose, "map_choose_level1"));
    EXPECT_TRUE(frameMatches(after, "map_after_level1"));
}

}  // namespace
}  // namespace engine
