// The flags and path dots of the world map: which flags and templates the
// passed count gives, the pennant of the stars paid out, the newest path's
// dots popping in once and the flags' entrance once per best result.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Classes/support/UserData.h"
#include "qk/MenuItemImageWithText.h"
#include "tests/Classes/scenes/map/MapScreen.h"
#include "tests/support/RegexLiteral.h"

namespace engine {
namespace {

class MapLocationsTest : public testsupport::MapScreen {
protected:
    // A layout of ten locations on a straight line 190 points apart, so that
    // every path has ten dots.
    void tenLocations() {
        std::string locations;
        for (int i = 0; i < 10; ++i) {
            const int x = 100 + 190 * i;
            locations += "<l pos=\"" + std::to_string(x) + "x300\" controlA=\"" + std::to_string(x + 60) +
                         "x300\" controlB=\"" + std::to_string(x + 120) + "x300\"/>";
        }
        replaceAsset(
            "ini/map/maplayer.xml",
            "<maplayer><children><node type=\"sprite\" name=\"map\" image=\"images/map/worldmap.jpg\" "
            "center=\"0x0\"/></children><locations>" +
                locations + "</locations></maplayer>");
    }
    static MenuItemImageWithText* flagItem(int level) {
        return dynamic_cast<MenuItemImageWithText*>(flag(level));
    }
    // Passed levels' flags have no fuel tag; the next one's has.
    static bool isNextFlag(int level) { return flagItem(level)->getChildByName("cost") != nullptr; }
    static int flags() { return static_cast<int>(map().getLocationsMenu()->getItemsCount()); }
    // Dots grown or growing.
    static int dotsGrown() {
        int count = 0;
        for (Node* dot : map().getPathDots())
            count += dot->getScale() > 0.0f ? 1 : 0;
        return count;
    }
};

TEST_F(MapLocationsTest, NothingPassedShowsTheNextFlagAloneRaisedAfterHalfASecond) {
    float early = -1.0f;
    float late = -1.0f;
    ASSERT_TRUE(play(45, {{1,
                           [&] {
                               ASSERT_EQ(flags(), 1);
                               EXPECT_TRUE(isNextFlag(0));
                               EXPECT_TRUE(map().getPathDots().empty());
                           }},
                          // 0.5 s is 30 frames after the map's first.
                          {29, [&] { early = flagItem(0)->getScale(); }},
                          {40, [&] { late = flagItem(0)->getScale(); }}}));
    EXPECT_EQ(early, 0.0f);
    EXPECT_GT(late, 0.0f);
    EXPECT_EQ(onDisk("map_level_0_pathshowed"), "1");
    EXPECT_TRUE(lastFrameMatches("map_first_visit"));
}

TEST_F(MapLocationsTest, ThreePassedOfTenShowFourFlagsAndAnimateTheNewestPathOnce) {
    tenLocations();
    save().level_setPassed(3);
    int dotsAt3s = -1;
    int dotsAfter = -1;
    float flagBefore4s = -1.0f;
    float flagAfter4s = -1.0f;
    ASSERT_TRUE(
        play(282, {{1,
                    [&] {
                        ASSERT_EQ(flags(), 4);
                        for (int level = 0; level < 3; ++level)
                            EXPECT_FALSE(isNextFlag(level)) << level;
                        EXPECT_TRUE(isNextFlag(3));
                        // Paths into 1, 2 and 3; only the last one grows.
                        EXPECT_EQ(map().getPathDots().size(), 30u);
                        EXPECT_EQ(dotsGrown(), 20);
                    }},
                   // Dot k of ten grows from 2 + 0.2 k seconds: dot 5 from 3.0 s.
                   {176, [&] { dotsAt3s = dotsGrown(); }},
                   {200, [&] { dotsAfter = dotsGrown(); }},
                   {238, [&] { flagBefore4s = flagItem(3)->getScale(); }},
                   {245,
                    [&] {
                        flagAfter4s = flagItem(3)->getScale();
                        map().buildLocations();
                        EXPECT_EQ(dotsGrown(), 30) << "the second rebuild animates nothing";
                    }},
                   {249, [&] { EXPECT_EQ(flagItem(3)->getScale(), 0.0f) << "the next flag rises again"; }}}));
    EXPECT_EQ(dotsAt3s, 25) << "dots 0 to 4 of the newest path";
    // Dot 5 has begun by 3.3 s; dot 6 begins at 3.2 s.
    EXPECT_GE(dotsAfter, 26);
    EXPECT_LE(dotsAfter, 27);
    EXPECT_EQ(flagBefore4s, 0.0f) << "the flags wait 4 s for the path";
    EXPECT_GT(flagAfter4s, 0.0f);
}

TEST_F(MapLocationsTest, MorePassedThanLocationsFlagsEveryLocation) {
    save().level_setPassed(5);
    ASSERT_TRUE(play(2, {{1, [&] {
                              EXPECT_EQ(flags(), 3);
                              for (int level = 0; level < 3; ++level)
                                  EXPECT_FALSE(isNextFlag(level)) << level;
                          }}}));
}

TEST_F(MapLocationsTest, ThePennantShowsTheStarsPaidOut) {
    save().level_setPassed(3);
    save().write("levelstars_0", 4);
    save().write("levelstars_1", 3);
    save().write("levelstars_2", -1);
    ASSERT_TRUE(play(2, {{1, [&] {
                              EXPECT_EQ(flagItem(0)->getImageNormal(), "images/map/flag_hard.png");
                              EXPECT_EQ(flagItem(1)->getImageNormal(), "images/map/flag_3.png");
                              EXPECT_EQ(flagItem(2)->getImageNormal(), "images/map/flag_0.png");
                          }}}));
}

// A flag's event starts its action, which shows a few frames later. A passed
// level's flag was on the map before, as the next level's: its entrance
// swells it in place after half a second and never hides it.
TEST_F(MapLocationsTest, AFlagEntersOncePerBestResult) {
    save().level_setPassed(1);
    save().level_setScores(0, 1);
    float smallest = 2.0f;
    eachFrame = [&](int) { smallest = std::min(smallest, flagItem(0)->getScale()); };
    ASSERT_TRUE(
        play(112, {{4,
                    [&] {
                        EXPECT_EQ(onDisk("map_level_appearance0_1"), "1");
                        EXPECT_EQ(onDisk("map_level_appearance1_0"), "<absent>")
                            << "the next flag records no entrance";
                    }},
                   {36, [&] { EXPECT_GT(flagItem(0)->getScale(), 1.0f) << "the entrance of one star"; }},
                   {40, [&] { map().buildLocations(); }},
                   {76,
                    [&] {
                        EXPECT_EQ(flagItem(0)->getScale(), 1.0f) << "at rest from then on";
                        save().level_setScores(0, 3);
                        map().buildLocations();
                    }},
                   {112, [&] {
                        EXPECT_GT(flagItem(0)->getScale(), 1.0f) << "a better result enters again";
                        EXPECT_EQ(onDisk("map_level_appearance0_3"), "1");
                    }}}));
    EXPECT_EQ(smallest, 1.0f) << "the passed level's flag never leaves the view";
}

// Back from a won level, the path to the new flag is drawn: the flags of
// the levels already won stay in view the while, only the new one waits.
TEST_F(MapLocationsTest, WonFlagsStayInViewWhileTheNewPathIsDrawn) {
    save().level_setPassed(2);
    save().level_setScores(0, 3);
    save().level_setScores(1, 1);
    float smallestWon = 2.0f;
    float newFlagAt3s = -1.0f;
    float newFlagAt4s = -1.0f;
    eachFrame = [&](int frame) {
        for (int level = 0; level < 2; ++level)
            smallestWon = std::min(smallestWon, flagItem(level)->getScale());
        if (frame == 180) newFlagAt3s = flagItem(2)->getScale();
        if (frame == 260) newFlagAt4s = flagItem(2)->getScale();
    };
    ASSERT_TRUE(play(260));
    EXPECT_EQ(smallestWon, 1.0f);
    EXPECT_EQ(newFlagAt3s, 0.0f) << "the new flag rises once its path is drawn";
    EXPECT_GT(newFlagAt4s, 0.0f);
}

// No dot lies on a landmark of the map's picture: the shipped map's paths
// keep clear of the ruin beside the first flag, and a landmark put on a
// straight path takes out the dots over it and no others.
TEST_F(MapLocationsTest, PathDotsLeaveTheLandmarksClear) {
    struct Case {
        const char* name;
        bool shippedMap;
        std::size_t dots;
    };
    const Case cases[] = {
        {"the shipped map, every path drawn", true, 0},
        // The path into location 1 runs from x 100 to 290 at y 300, a dot
        // every 18 points; the landmark covers x 170 to 210.
        {"a landmark across a straight path", false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.shippedMap) {
            tenLocations();
            std::string layout = readAsset("ini/map/maplayer.xml");
            layout.replace(layout.find("<l pos=\"290x300\""), 2, "<l landmark=\"170x280,40x40\"");
            replaceAsset("ini/map/maplayer.xml", layout);
            save().level_setPassed(1);
        } else {
            save().level_setPassed(3);
        }
        ASSERT_TRUE(
            play(2, {{1, [&] {
                          const auto& locations = map().getLocations();
                          int landmarks = 0;
                          for (const auto& location : locations)
                              landmarks += location.landmark.size.width > 0.0f ? 1 : 0;
                          ASSERT_GT(landmarks, 0) << "the layout names its landmarks";
                          if (c.dots > 0) {
                              EXPECT_EQ(map().getPathDots().size(), c.dots);
                          }
                          EXPECT_FALSE(map().getPathDots().empty());
                          for (Node* dot : map().getPathDots()) {
                              for (const auto& location : locations) {
                                  if (location.landmark.size.width <= 0.0f) continue;
                                  EXPECT_FALSE(location.landmark.intersectsRect(dot->getBoundingBox()))
                                      << "a dot at " << dot->getPositionX() << "x" << dot->getPositionY();
                              }
                          }
                      }}}));
    }
}

TEST_F(MapLocationsTest, AFlagTemplateThatIsNoButtonStops) {
    replaceAsset("ini/map/flag2.xml", "<flag type=\"node\"/>");
    EXPECT_DEATH(play(2), "ini/map/flag2.xml");
}

// A point that is no number, or lies far off every map, would keep the
// path between two flags refining for ever: the layout is refused, named.
TEST_F(MapLocationsTest, ALocationPointThatIsNoNumberOrFarOffEveryMapStops) {
    const struct {
        const char* attribute;
        const char* value;
    } cases[] = {
        {"pos", "nanx300"},
        {"controlA", "100xinf"},
        {"controlB", "1e30x300"},
        {"poslock", "-200000x0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        std::string second = R"(<l pos="300x300" controlA="350x300" controlB="400x300" poslock="300x300"/>)";
        const std::string sound = std::string(c.attribute) + "=\"";
        const std::size_t at = second.find(sound) + sound.size();
        second.replace(at, second.find('"', at) - at, c.value);
        replaceAsset("ini/map/maplayer.xml",
                     R"(<maplayer><children><node type="sprite" name="map" image="images/map/worldmap.jpg" )"
                     R"(center="0x0"/></children><locations><l pos="100x300"/>)" +
                         second + "</locations></maplayer>");
        EXPECT_DEATH(play(2), testsupport::regexLiteral(
                                  std::string("ini/map/maplayer.xml: /maplayer/locations/l, attribute \"") +
                                  c.attribute + "\" = \"" + c.value + "\""));
    }
}

}  // namespace
}  // namespace engine
