// The hero room over the world map, tapped like a player would: the skill
// marks of each degree, training against the free points, the free reset,
// buying a level at the edge of the gold, the tabs and their tutorial
// events, the battle hero's choice, a locked hero, closing, a sheet without
// a frame, layouts without what the room needs, everything inside the
// screen in each language at both screen shapes; and the texts the rooms
// name in every language.
#include "Classes/scenes/selecthero/SelectHero.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Classes/game/tower/TowersInfo.h"
#include "Classes/game/unit/HeroExp.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "qk/ImageManager.h"
#include "qk/Language.h"
#include "tests/Classes/scenes/RoomFit.h"
#include "tests/Classes/scenes/map/MapScreen.h"

namespace engine {
namespace {

// Frame on which every test taps the map's heroes button; all later steps are timed from it, so
// kRestAt is frame 22.
constexpr int kOpenAt = 2;
// The room has faded in.
constexpr int kRestAt = kOpenAt + 20;

// Drives the world map up to the hero room by taps, then reads the room's node tree by paths under
// "content/". Each test calls startWith before play, and play runs the scheduled callbacks at
// their frames.
class SelectHeroTest : public testsupport::MapScreen {
protected:
    // Skill degrees, experience and gold once the game is up; the room's
    // sheet loaded as the main menu's preload would.
    void startWith(const std::vector<unsigned>& skills, float exp, int gold) {
        // The hero room's setup goes into the launch hook below, but the gold amount is handed
        // over separately through goldAtLaunch.
        goldAtLaunch = gold;
        // A copy of the hook as it stands now, so the new hook can run it first; capturing
        // afterLaunch itself would make the new lambda call itself.
        const auto base = afterLaunch;
        afterLaunch = [this, base, skills, exp] {
            base();
            // The heroroom sheet has to be loaded before the room opens; shows() looks up frames
            // under the "heroroom::" prefix.
            ImageManager::shared()->loadAtlas("images/heroroom/heroroom.plist", "heroroom");
            save().hero_setEXP("hero1", exp);
            HeroExp::shared()->setSkills("hero1", skills);
            // bought is read through this when the hook runs at launch, not when startWith is
            // called, so each listed hero gets a true hero_bought key.
            for (const std::string& hero : bought)
                save().write("hero_bought" + hero, true);
        };
    }
    void openRoom() { tap(map().getChildByName("menu")->getChildByName("heroes")); }

    // Null while no SelectHero dialog is open; the close test relies on this to see that the room
    // is gone.
    static SelectHero* room() { return openDialog<SelectHero>(); }
    static Node* at(const std::string& path) { return room()->getChildByPath("content/" + path); }
    static std::string text(const std::string& path) {
        auto* label = dynamic_cast<Label*>(at(path));
        // A missing node or a node that is not a Label gives "<no label>", so the failure message
        // shows the mismatch instead of crashing.
        return label ? label->getString() : "<no label>";
    }
    // Both helpers dereference the node without a check, so the path must exist (and for
    // enabled(), must be a MenuItem).
    static bool visible(const std::string& path) { return at(path)->isVisible(); }
    static bool enabled(const std::string& path) { return dynamic_cast<MenuItem*>(at(path))->isEnabled(); }
    // True only when the sprite exists, the frame exists in the heroroom sheet, and both texture
    // and rect match. A missing frame therefore fails the check instead of matching a null
    // texture.
    static bool shows(const std::string& path, const std::string& frame) {
        auto* sprite = dynamic_cast<Sprite*>(at(path));
        const SpriteFrame* expected = ImageManager::shared()->spriteFrame("heroroom::" + frame);
        return sprite && expected && sprite->getTexture() == expected->getTexture() &&
               sprite->getTextureRect() == expected->getRect();
    }
    // The degree marks shown for a skill, each checked to show `frame`.
    static int marks(int skill, const std::string& frame) {
        int shown = 0;
        for (int k = 0; k < 3; ++k) {
            const std::string path = "skills/skill" + std::to_string(skill) + "/degree" + std::to_string(k);
            EXPECT_TRUE(shows(path, frame)) << path;
            shown += visible(path) ? 1 : 0;
        }
        return shown;
    }
    int gold() const { return ScoreCounter::shared()->get(ScoreCounter::kGold); }

    std::vector<std::string> bought;
};

// Worked example: the degrees {3,0,1,0,3} add up to 7, and level 8 gives 8 points, so "points"
// reads 1. Training skill1 uses that last point, and the reset frees all 8 without spending gold.
TEST_F(SelectHeroTest, DegreesShowTheirMarksAndTrainingFollowsTheFreePoints) {
    // Level 8: eight points, seven of them given.
    startWith({3, 0, 1, 0, 3}, 1900.0f, 50);
    // Each step comes two frames after the previous one and checks what the previous step's tap
    // left on screen.
    ASSERT_TRUE(play(kRestAt + 8,
                     {{kOpenAt, [&] { openRoom(); }},
                      {kRestAt,
                       [&] {
                           ASSERT_NE(room(), nullptr);
                           // A maxed skill shows all three marks with skill_progress_1. Skill4
                           // uses its own frame (skill_progress_3 when maxed, skill_progress_2
                           // after the reset).
                           EXPECT_EQ(marks(0, "skill_progress_1.png"), 3) << "a maxed skill";
                           EXPECT_TRUE(shows("skills/skill0/level", "j3.png"));
                           EXPECT_EQ(marks(1, "skill_progress_0.png"), 0);
                           EXPECT_FALSE(visible("skills/skill1/level")) << "no badge at degree 0";
                           EXPECT_EQ(marks(2, "skill_progress_0.png"), 1);
                           EXPECT_TRUE(shows("skills/skill2/level", "j1.png"));
                           EXPECT_FALSE(visible("skills/skill3/level"));
                           EXPECT_EQ(marks(4, "skill_progress_3.png"), 3) << "the hero's own strike, maxed";
                           EXPECT_EQ(text("points"), "1");
                           EXPECT_EQ(text("level"), "Level: 8");
                           // The room opens with skill0 selected. Its degree is 3, so train is
                           // off, and its own button is disabled while it is the selected one.
                           EXPECT_FALSE(enabled("menu/train")) << "the selected skill is at degree 3";
                           EXPECT_FALSE(enabled("menu/skill0"));
                           EXPECT_TRUE(shows("skills/icon", "hero1/i11.png"));
                           tap(at("menu/skill1"));
                       }},
                      {kRestAt + 2,
                       [&] {
                           EXPECT_TRUE(enabled("menu/train"));
                           EXPECT_TRUE(shows("skills/icon", "hero1/i21.png"));
                           EXPECT_EQ(text("skills/name"), "Armour");
                           tap(at("menu/train"));
                       }},
                      {kRestAt + 4,
                       [&] {
                           EXPECT_EQ(marks(1, "skill_progress_0.png"), 1);
                           EXPECT_EQ(text("points"), "0");
                           EXPECT_FALSE(enabled("menu/train")) << "no free point left";
                           EXPECT_EQ(room()->getSelectedSkill(), 1) << "the trained skill stays selected";
                           // The reset is tapped with no free point left, so the test shows that
                           // it does not depend on free points.
                           tap(at("menu/reset"));
                       }},
                      {kRestAt + 6, [&] {
                           EXPECT_EQ(text("points"), "8") << "all eight points free again";
                           // After the reset no mark is visible on any of the five skills.
                           // Skill4's hidden marks carry skill_progress_2 and the others carry
                           // skill_progress_0.
                           for (int j = 0; j < 5; ++j)
                               EXPECT_EQ(
                                   marks(j, "skill_progress_" + std::string(j == 4 ? "2" : "0") + ".png"), 0);
                       }}}));
    EXPECT_EQ(gold(), 50) << "the reset is free";
    EXPECT_EQ(onDisk("hero_pointshero11"), "0");
}

// One gold balance to try a level purchase with, plus the outcome expected for it: whether the buy
// button is enabled, the gold afterwards and the level label.
struct BuyCase {
    const char* name;
    int gold;
    // Expected.
    bool offered;
    int goldAfter;
    const char* level;
};

// Level 2 and a third of the way to 3; the next level costs 300.
const BuyCase kBuyCases[] = {
    {"exactGold", 300, true, 0, "Level: 3"},
    {"oneShort", 299, false, 299, "Level: 2"},
    {"negativeBalance", -5, false, -5, "Level: 2"},
};

// Runs ALevelCostsTheWholePrice once for each entry of kBuyCases.
class SelectHeroBuyTest : public SelectHeroTest, public testing::WithParamInterface<BuyCase> {};

TEST_P(SelectHeroBuyTest, ALevelCostsTheWholePrice) {
    const BuyCase& c = GetParam();
    // An experience of 150 puts hero1 at level 2 with a third of the way to level 3, so the timer
    // reads 33.33 % before the tap.
    startWith({0, 0, 0, 0, 0}, 150.0f, c.gold);
    float before = 0.0f;
    float after = 0.0f;
    std::string cost;
    std::string level;
    bool offered = false;
    ASSERT_TRUE(play(kRestAt + 4, {{kOpenAt, [&] { openRoom(); }},
                                   {kRestAt,
                                    [&] {
                                        // The button's state is read before the balance is set
                                        // again, so it reflects the gold the game launched with.
                                        offered = enabled("menu/buylevel");
                                        // Sets the case's gold again just before the tap, so the
                                        // purchase is judged against exactly c.gold. In the short
                                        // cases the tap then lands on a disabled button and must
                                        // change nothing.
                                        ScoreCounter::shared()->set(ScoreCounter::kGold, c.gold, true);
                                        before =
                                            dynamic_cast<ProgressTimer*>(at("level_timer"))->getPercentage();
                                        cost = text("menu/buylevel/normal/row/cost");
                                        tap(at("menu/buylevel"));
                                    }},
                                   {kRestAt + 2, [&] {
                                        after =
                                            dynamic_cast<ProgressTimer*>(at("level_timer"))->getPercentage();
                                        level = text("level");
                                    }}}));
    EXPECT_EQ(cost, "300");
    EXPECT_EQ(offered, c.offered) << "the button greys while the gold is short";
    EXPECT_NEAR(before, 100.0f / 3.0f, 0.01f);
    EXPECT_EQ(gold(), c.goldAfter);
    EXPECT_EQ(level, c.level);
    // Only exactGold buys: 300 − 300 leaves 0 gold, the label reads level 3 and the timer restarts
    // at 0. The other cases keep the timer at its old percentage.
    EXPECT_EQ(c.gold == 300 ? 0.0f : before, after) << "a new level starts at 0 %";
    // The balance after the tap has to reach the save file as well, under scores_1.
    EXPECT_EQ(onDisk("scores_1"), std::to_string(c.goldAfter));
}

// The case's name becomes the test's suffix, for example
// Gold/SelectHeroBuyTest.ALevelCostsTheWholePrice/exactGold.
INSTANTIATE_TEST_SUITE_P(Gold, SelectHeroBuyTest, testing::ValuesIn(kBuyCases),
                         [](const testing::TestParamInfo<BuyCase>& info) { return info.param.name; });

// Walks hero1 → hero2 → select → hero1 → hero3. Hero3 was never bought, so its page shows only the
// unlock text.
TEST_F(SelectHeroTest, TabsBrowseTheHeroesAndSelectSavesTheBattleHero) {
    bought = {"hero2"};
    startWith({0, 0, 0, 0, 0}, 0.0f, 0);
    // Only the events named here are counted; heard returns how many of one name have been seen so
    // far.
    takeEvents({"hero_herochanged", "hero_skillselect"});
    std::vector<int> changed;
    std::vector<int> selects;
    // Records the running counts at a step, so the checks at the end can compare the differences
    // between steps.
    const auto note = [&] {
        changed.push_back(heard("hero_herochanged"));
        selects.push_back(heard("hero_skillselect"));
    };
    ASSERT_TRUE(play(kRestAt + 12, {{kOpenAt, [&] { openRoom(); }},
                                    {kRestAt,
                                     [&] {
                                         EXPECT_FALSE(visible("menu/select")) << "the battle hero's own page";
                                         EXPECT_TRUE(visible("menu/buylevel"));
                                         note();
                                         tap(at("menu/hero2"));
                                     }},
                                    {kRestAt + 2,
                                     [&] {
                                         note();
                                         // The selected hero is zero-based: hero2 is 1, the same
                                         // number that is saved as hero_current.
                                         EXPECT_EQ(room()->getSelectedHero(), 1);
                                         EXPECT_FALSE(enabled("menu/hero2")) << "the shown hero's tab";
                                         EXPECT_TRUE(enabled("menu/hero1"));
                                         EXPECT_TRUE(visible("menu/select"));
                                         EXPECT_FALSE(visible("menu/buylevel")) << "only for the battle hero";
                                         EXPECT_TRUE(shows("skin", "hero2/skin.png"));
                                         EXPECT_EQ(text("heroname"), "Captain Ember");
                                         tap(at("menu/select"));
                                     }},
                                    {kRestAt + 4,
                                     [&] {
                                         EXPECT_FALSE(visible("menu/select"));
                                         EXPECT_TRUE(visible("menu/buylevel"));
                                         tap(at("menu/hero1"));
                                     }},
                                    {kRestAt + 6,
                                     [&] {
                                         note();
                                         tap(at("menu/hero3"));
                                     }},
                                    {kRestAt + 8, [&] {
                                         note();
                                         EXPECT_FALSE(visible("menu/select")) << "hero3 is not available yet";
                                         EXPECT_FALSE(visible("menu/train"));
                                         EXPECT_FALSE(visible("menu/reset"));
                                         EXPECT_FALSE(visible("menu/buylevel"));
                                         EXPECT_TRUE(visible("levelnumbertext"));
                                         EXPECT_EQ(text("levelnumbertext"), "Win 3 levels to call this hero");
                                     }}}));
    EXPECT_EQ(onDisk("hero_current"), "1");
    // The four snapshots come from the start, after hero2, after select and back to hero1, and
    // after hero3. Only the moves to hero2 and hero3 raise hero_herochanged.
    EXPECT_EQ(changed, (std::vector<int>{0, 1, 1, 2})) << "hero1 sends none, hero2 and hero3 one each";
    ASSERT_EQ(selects.size(), 4u);
    EXPECT_EQ(selects[1] - selects[0], 1);
    // Between the second and fourth snapshots come select, hero1 and hero3, which is three
    // hero_skillselect events, one per tap.
    EXPECT_EQ(selects[3] - selects[1], 3) << "every switch and the choice of the battle hero";
}

// The room must be gone and the map running again 18 frames after close, and the map's enter event
// must have fired once more.
TEST_F(SelectHeroTest, CloseRunsOnexitAndTheMapEntersAgain) {
    startWith({0, 0, 0, 0, 0}, 0.0f, 0);
    takeEvents({"map_onenter", "heroroom_open"});
    bool gone = false;
    ASSERT_TRUE(play(kRestAt + 20, {{kOpenAt, [&] { openRoom(); }},
                                    {kRestAt, [&] { tap(at("menu/close")); }},
                                    {kRestAt + 18, [&] { gone = room() == nullptr && map().isRunning(); }}}));
    EXPECT_TRUE(gone);
    EXPECT_EQ(heard("heroroom_open"), 1);
    // One map_onenter comes from the launch and one from the return after the room closes.
    EXPECT_EQ(heard("map_onenter"), 2);
    EXPECT_EQ(asked(Dialog::HeroRoom), 1);
}

// Each capture is armed one frame before the frame it records, so every picture is taken on a
// frame where the tapped page is already showing.
TEST_F(SelectHeroTest, EachHerosPage) {
    bought = {"hero2"};
    startWith({2, 1, 0, 0, 3}, 1400.0f, 0);
    ASSERT_TRUE(play(kRestAt + 6, {{kOpenAt, [&] { openRoom(); }},
                                   {kRestAt - 1, [&] { captureNextFrame(files / "hero1.png"); }},
                                   {kRestAt, [&] { tap(at("menu/hero2")); }},
                                   {kRestAt + 1, [&] { captureNextFrame(files / "hero2.png"); }},
                                   {kRestAt + 2, [&] { tap(at("menu/hero3")); }},
                                   {kRestAt + 3, [&] { captureNextFrame(files / "hero3.png"); }}}));
    EXPECT_TRUE(frameMatches(files / "hero1.png", "heroroom_hero1"));
    EXPECT_TRUE(frameMatches(files / "hero2.png", "heroroom_hero2"));
    EXPECT_TRUE(frameMatches(files / "hero3.png", "heroroom_hero3"));
}

// Renames hero1's skin key in the sheet, so the frame lookup fails when the test comes back from
// hero2 to hero1. The shipped sheet must contain the key; otherwise find gives npos and replace
// throws.
TEST_F(SelectHeroTest, AFrameTheSheetLacksIsLoggedAndThePictureStays) {
    std::string sheet = readAsset("images/heroroom/heroroom.plist");
    const std::string key = "<key>hero1/skin.png</key>";
    sheet.replace(sheet.find(key), key.size(), "<key>hero1/skin_gone.png</key>");
    replaceAsset("images/heroroom/heroroom.plist", sheet);
    bought = {"hero2"};
    startWith({0, 0, 0, 0, 0}, 0.0f, 0);
    testing::internal::CaptureStdout();
    bool kept = false;
    ASSERT_TRUE(play(kRestAt + 4, {{kOpenAt, [&] { openRoom(); }},
                                   {kRestAt, [&] { tap(at("menu/hero2")); }},
                                   {kRestAt + 2, [&] { tap(at("menu/hero1")); }},
                                   {kRestAt + 4, [&] { kept = shows("skin", "hero2/skin.png"); }}}));
    const std::string out = testing::internal::GetCapturedStdout();
    // When hero1's frame is missing, the skin sprite keeps the hero2 picture it already shows.
    EXPECT_TRUE(kept) << "hero2's picture stays where hero1's is missing";
    EXPECT_NE(out.find("no frame [heroroom::hero1/skin.png]"), std::string::npos) << out;
}

// Visits every page, a skill, close and then the laboratory on the shipped assets. Any output line
// containing one of the listed words fails the test.
TEST_F(SelectHeroTest, OnTheShippedDataNothingIsMissing) {
    bought = {"hero2", "hero3"};
    startWith({1, 1, 1, 1, 1}, 1000.0f, 0);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(play(kRestAt + 12, {{kOpenAt, [&] { openRoom(); }},
                                    {kRestAt, [&] { tap(at("menu/hero2")); }},
                                    {kRestAt + 2, [&] { tap(at("menu/hero3")); }},
                                    {kRestAt + 4, [&] { tap(at("menu/skill4")); }},
                                    {kRestAt + 6, [&] { tap(at("menu/close")); }},
                                    {kRestAt + 8, [&] {
                                         tap(map().getChildByName("menu")->getChildByName("laboratory"));
                                     }}}));
    const std::string out = testing::internal::GetCapturedStdout();
    for (const char* complaint : {"no frame", "cannot", "not found", "missing", "failed"})
        EXPECT_EQ(out.find(complaint), std::string::npos) << complaint << " in:\n" << out;
}

class SelectHeroFitTest : public SelectHeroTest,
                          public testing::WithParamInterface<testsupport::RoomFitCase> {
protected:
    // The panel on the screen and every label on its button or the panel.
    static void expectFits(const std::string& where) {
        SelectHero* r = room();
        ASSERT_NE(r, nullptr) << where;
        const Node& panel = *at("panel");
        EXPECT_EQ(testsupport::overflow(testsupport::worldBox(panel), testsupport::screenBox()), "") << where;
        testsupport::expectLabelsInside(*r, panel, where);
    }
};

TEST_P(SelectHeroFitTest, EveryTextLiesInsideItsButtonOrThePanel) {
    const testsupport::RoomFitCase& c = GetParam();
    // The language index is replaced before launch, so the room is built in the case's language.
    replaceAsset("lang/lang.xml", testsupport::forcedLanguageIndex(c.language));
    // If takeCase returns false, the case is skipped with kLanguageChosenEarlier as the reason.
    if (!testsupport::takeCase(c)) GTEST_SKIP() << testsupport::kLanguageChosenEarlier;
    bought = {"hero2"};
    // Level 7 with 900 gold: the next level is offered.
    startWith({2, 1, 0, 0, 3}, 1400.0f, 900);
    // Pictures are written as heroroom_<case>_hero1.png to hero3.png in the shared room frames
    // folder.
    const std::filesystem::path frames = testsupport::roomFramesFolder();
    const std::string name = std::string("heroroom_") + c.name;
    ASSERT_TRUE(play(kRestAt + 6, {{kOpenAt, [&] { openRoom(); }},
                                   {kRestAt - 1, [&] { captureNextFrame(frames / (name + "_hero1.png")); }},
                                   {kRestAt,
                                    [&] {
                                        EXPECT_TRUE(visible("menu/buylevel"));
                                        // The label is the table's heroroom_level text with 7
                                        // appended and no separator added, so the table string has
                                        // to carry its own separator; in English this gives
                                        // "Level: 7".
                                        EXPECT_EQ(text("level"),
                                                  Language::shared()->string("heroroom_level") + "7");
                                        expectFits(name + " hero1");
                                        tap(at("menu/hero2"));
                                    }},
                                   {kRestAt + 1, [&] { captureNextFrame(frames / (name + "_hero2.png")); }},
                                   {kRestAt + 2,
                                    [&] {
                                        EXPECT_TRUE(visible("menu/select"));
                                        expectFits(name + " hero2");
                                        tap(at("menu/hero3"));
                                    }},
                                   {kRestAt + 3, [&] { captureNextFrame(frames / (name + "_hero3.png")); }},
                                   {kRestAt + 4, [&] {
                                        EXPECT_TRUE(visible("levelnumbertext"));
                                        expectFits(name + " hero3");
                                    }}}));
}

INSTANTIATE_TEST_SUITE_P(Screens, SelectHeroFitTest, testing::ValuesIn(testsupport::kRoomFitCases),
                         [](const testing::TestParamInfo<testsupport::RoomFitCase>& info) {
                             return info.param.name;
                         });

// Every text the laboratory and the hero room name, in every table.
TEST(RoomTextsTest, EveryTableHasEveryText) {
    std::vector<std::string> ids;
    for (const char* tower : {"minigun", "cannon", "frost", "tesla"})
        ids.push_back(std::string(tower) + "_name");
    for (int k = 1; k <= 3; ++k) {
        for (int n = 1; n <= 5; ++n) {
            for (const char* part : {"_name", "_desc"})
                ids.push_back("heroskill_hero" + std::to_string(k) + "_skill" + std::to_string(n) + part);
        }
    }
    pugi::xml_document levels;
    const std::filesystem::path assets =
        std::filesystem::path(std::getenv("GEARFRONT_SOURCE_DIR")) / "assets";
    ASSERT_TRUE(levels.load_file((assets / "ini/herolevels.xml").c_str()));
    for (const pugi::xml_node hero : levels.child("herolevels").child("heroesparams").children("hero")) {
        const int after = hero.attribute("availabledafterlevel").as_int();
        // A hero that is open from the start (availabledafterlevel 0) needs no unlock text.
        if (after != 0) ids.push_back("complitelevelforunlock_" + std::to_string(after));
    }
    for (const char* id : {"laboratory_title", "laboratory_decimal_mark", "heroroom_level", "heroroom_points",
                           "heroroom_select", "heroroom_buylevel", "heroroom_train", "heroroom_reset",
                           "rateme_title", "rateme_text", "rateme_button", "facebook_title", "facebook_text",
                           "facebook_button", "reward_later"})
        ids.push_back(id);
    for (const char* language : {"en", "de", "ru"}) {
        pugi::xml_document table;
        ASSERT_TRUE(table.load_file((assets / "lang" / (std::string(language) + ".plist")).c_str()));
        std::set<std::string> keys;
        // Only the key children directly under the top dict are collected, so a key nested inside
        // an inner dict does not count.
        for (const pugi::xml_node key : table.child("plist").child("dict").children("key"))
            keys.insert(key.text().as_string());
        for (const std::string& id : ids)
            EXPECT_EQ(keys.count(id), 1u) << language << ": " << id;
    }
}

// Each entry renames one node in the room's layout so the room cannot find it, and gives the text
// that must appear when the process dies. Where a name occurs more than once, the search text adds
// pos or callback to single out which skill3 or level node is renamed.
const testsupport::BrokenLayout kBadRooms[] = {
    {"noSkin", "name=\"skin\"", "name=\"skin_gone\"", "has no \"content/skin\""},
    {"noDegreeMarks", "name=\"skill3\" pos=\"330x180\"", "name=\"skill3_gone\" pos=\"330x180\"",
     "has no \"content/skills/skill3/degree0\""},
    {"noBadge", "name=\"level\" pos=\"30x96\"", "name=\"level_gone\" pos=\"30x96\"",
     "has no \"content/skills/skill0/level\""},
    {"noSkillButton", "name=\"skill3\" callback", "name=\"skill3_gone\" callback", "button_ptr"},
};

class SelectHeroBadLayoutTest : public SelectHeroTest,
                                public testing::WithParamInterface<testsupport::BrokenLayout> {};

TEST_P(SelectHeroBadLayoutTest, ALayoutWithoutANeededNodeStopsNamingIt) {
    breakLayout("ini/selecthero/layer.xml", GetParam());
    startWith({0, 0, 0, 0, 0}, 0.0f, 0);
    // EXPECT_DEATH runs the opening in a child process, which must end while the room is being
    // built, with output matching the entry's message.
    EXPECT_DEATH(play(kOpenAt + 2, {{kOpenAt, [&] { openRoom(); }}}), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SelectHeroBadLayoutTest, testing::ValuesIn(kBadRooms),
                         [](const testing::TestParamInfo<testsupport::BrokenLayout>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace engine
