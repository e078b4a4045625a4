// The laboratory over the world map, tapped like a player would: the cards
// at each level (locked, mid-way, top), the preview and its undoing, the
// purchase at the edge of the gold, a tutorial that takes the missing gold,
// the ratings a level buys, the strip's clip by pixels, the close button
// on the panel, a padlock that tells why, everything inside the screen in
// each language at both screen shapes, and card layouts that break the
// contract.
#include "Classes/scenes/lab/Laboratory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/tower/TowersInfo.h"
#include "Classes/scenes/gamegs/GameGS.h"
#include "Classes/scenes/gamegs/TowerPlace.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/renderer/TextureCache.h"
#include "qk/ImageManager.h"
#include "qk/Language.h"
#include "qk/SmartScene.h"
#include "tests/Classes/scenes/RoomFit.h"
#include "tests/Classes/scenes/map/MapScreen.h"

namespace engine {
namespace {

// The frame on which every test taps the map's laboratory button; each step of a play schedule is
// keyed by a frame number, and most of them are counted from this one or from kRestAt.
constexpr int kOpenAt = 2;
// The laboratory has slid in: 0.5 s from the frame after the tap.
constexpr int kRestAt = kOpenAt + 40;

// Fixture over the map screen with helpers that reach the laboratory's cards by name and by
// slash-separated paths that begin at "conteiner", the name the card layout uses for its body.
class LaboratoryTest : public testsupport::MapScreen {
protected:
    // Laboratory levels and gold the player has once the game is up.
    void startWith(const std::map<std::string, int>& levels, int gold) {
        // The gold goes to the launch through goldAtLaunch, while the tower levels are written
        // later, in the afterLaunch chain built below.
        goldAtLaunch = gold;
        // The current hook is copied so that the new one runs it first; calling afterLaunch from
        // inside its own replacement would call the replacement again, without end.
        const auto base = afterLaunch;
        afterLaunch = [this, base, levels] {
            base();
            // The result is thrown away: the shared tower info is only reached here, before any
            // saved level is written.
            qkTowersInfo::shared();
            // Each pair is written through tower_upgradeLevel; an empty map writes nothing and
            // leaves the save's own levels.
            for (const auto& [tower, level] : levels)
                save().tower_upgradeLevel(tower, level);
        };
    }
    // Needs the map to have a child "menu" holding a child "laboratory"; the tap is what the
    // player would do, so it goes through the menu's own handling.
    void openLab() { tap(map().getChildByName("menu")->getChildByName("laboratory")); }

    // The laboratory dialog that is open, or null when none is; tests read this null to tell that
    // the laboratory has closed.
    static Laboratory* lab() { return openDialog<Laboratory>(); }
    static Node* card(const std::string& tower) { return lab()->getCard(tower); }
    // The card must be a NodeExt for the path lookup; a path naming no node gives null, which
    // lockOpacity turns into -1 and text into "<no label>".
    static Node* at(const std::string& tower, const std::string& path) {
        return dynamic_cast<NodeExt*>(lab()->getCard(tower))->getChildByPath(path);
    }
    // A missing node and a node that is not a Label both give "<no label>", so an expectation on
    // the text fails and shows that value instead of crashing.
    static std::string text(const std::string& tower, const std::string& path) {
        auto* label = dynamic_cast<Label*>(at(tower, path));
        return label ? label->getString() : "<no label>";
    }
    // Unlike text, this dereferences the node, so the path must name an existing node.
    static bool visible(const std::string& tower, const std::string& path) {
        return at(tower, path)->isVisible();
    }
    // What a locked card's padlock told.
    static std::string reason(const std::string& tower) {
        return text(tower, "conteiner/icon_locked/reason/text");
    }
    // The opacity a part of a locked card's padlock is drawn at, the card's
    // fading counted; -1 when the card has no such part.
    static int lockOpacity(const std::string& tower, const std::string& part) {
        // Displayed opacity multiplies in the parents' opacity: on a card faded to 128, a padlock
        // part of its own full opacity reads 128, and a part that does not take its parent's
        // opacity reads 255.
        const Node* node = at(tower, "conteiner/icon_locked/" + part);
        return node ? node->getDisplayedOpacity() : -1;
    }
    // The segments lit on the card.
    static int segments(const std::string& tower) {
        // Counts the visible indicator segments named "1" to "5", so the result lies in 0..5; a
        // minigun at level 4 shows 4.
        int lit = 0;
        for (int i = 1; i <= 5; ++i)
            lit += visible(tower, "conteiner/main/indicator/" + std::to_string(i)) ? 1 : 0;
        return lit;
    }
    // The buttons of a card's panels carry the tower's name: found by place.
    static Node* buy(const std::string& tower) { return at(tower, "conteiner/main/menu/" + tower); }
    // Both panel buttons are found by their order among the children of "menu_confirm": confirm is
    // the first child, cancel the second, so reordering them in the layout swaps the two helpers.
    static Node* confirm(const std::string& tower) {
        return at(tower, "conteiner/main/menu_confirm")->getChildren()[0];
    }
    static Node* cancel(const std::string& tower) {
        return at(tower, "conteiner/main/menu_confirm")->getChildren()[1];
    }
    // addImage returns the cache's texture for the file, loading it first if needed, so equal
    // pointers mean the card's icon is that file; for "minigun" at level 5 the file is
    // images/laboratory/icons/minigun5.png.
    static bool showsIcon(const std::string& tower, int level) {
        auto* icon = dynamic_cast<Sprite*>(at(tower, "conteiner/icon"));
        const std::string file = "images/laboratory/icons/" + tower + std::to_string(level) + ".png";
        return icon && icon->getTexture() == Director::getInstance()->getTextureCache()->addImage(file);
    }
    // A rating as the card shows it in English, to a tenth.
    static std::string stat(const std::string& key, float value) {
        // Rounds to whole tenths and splits them into whole and tenth: a rating of 6.27 gives 63
        // tenths, printed after the language's key text as "6.3".
        const long tenths = std::lround(value * 10.0f);
        return Language::shared()->string(key) + std::to_string(tenths / 10) + "." +
               std::to_string(tenths % 10);
    }
    // The exact, unrounded rating from the tower info, which stat then formats the way the card is
    // expected to.
    static float rating(const std::string& tower, int level, qkTowersInfo::Rating which) {
        return qkTowersInfo::shared()->exactRating(tower, static_cast<unsigned>(level), which);
    }
};

// The cannon at 0 is locked, the frost at 5 is at the top, and the minigun at 4 is one step below
// it, so its preview is level 5.
TEST_F(LaboratoryTest, CardsShowTheirLevelsAndAPreviewIsUndoneByCancelOrAnotherCard) {
    // Gold 0 is enough here: a preview and a cancel spend nothing, and no purchase is confirmed.
    startWith({{"minigun", 4}, {"cannon", 0}, {"frost", 5}, {"tesla", 1}}, 0);
    ASSERT_TRUE(play(
        kRestAt + 16,
        {{kOpenAt, [&] { openLab(); }},
         {kRestAt,
          [&] {
              // An ASSERT inside a step ends only that step's lambda; play goes on to the later
              // steps.
              ASSERT_NE(lab(), nullptr);
              EXPECT_EQ(card("cannon")->getOpacity(), 128);
              EXPECT_FALSE(dynamic_cast<MenuItem*>(card("cannon"))->isEnabled());
              EXPECT_FALSE(visible("cannon", "conteiner/main"));
              EXPECT_TRUE(visible("cannon", "conteiner/icon_locked"));
              EXPECT_TRUE(showsIcon("cannon", 1)) << "a locked tower shows its first level";
              EXPECT_TRUE(showsIcon("tesla", 1));
              EXPECT_TRUE(showsIcon("frost", 5));
              EXPECT_FALSE(visible("frost", "conteiner/main/menu")) << "nothing left to buy";
              EXPECT_FALSE(visible("frost", "conteiner/main/menu_confirm"));
              EXPECT_EQ(text("frost", "conteiner/main/indicator/caption"), "Level 5");
              // At the top level the hidden confirm panel's cost reads 999, as when the next price
              // lies beyond the list of prices.
              EXPECT_EQ(text("frost", "conteiner/main/menu_confirm/cost"), "999");
              EXPECT_EQ(segments("minigun"), 4);
              // The price of the minigun's level 5, the same 700 that the purchase test reads from
              // costLab.
              EXPECT_EQ(text("minigun", "conteiner/main/menu/minigun/normal/cost"), "700");
              EXPECT_EQ(text("cannon", "conteiner/name"), "Cannon");
              // The info button of a locked card; the next step checks that the card stayed as it
              // was.
              tap(at("cannon", "conteiner/menu_info/info"));
          }},
         {kRestAt + 2,
          [&] {
              EXPECT_FALSE(visible("cannon", "conteiner/info")) << "a locked card does not flip";
              EXPECT_FALSE(visible("cannon", "conteiner/main"));
              // Starts a preview of level 5: the next step expects the card to show level 5's
              // segments, ratings and icon with the confirm panel out.
              tap(buy("minigun"));
          }},
         {kRestAt + 4,
          [&] {
              EXPECT_EQ(segments("minigun"), 5);
              EXPECT_EQ(text("minigun", "conteiner/main/indicator/caption"), "Level 5");
              EXPECT_EQ(text("minigun", "conteiner/main/dmg"),
                        stat("laboratory_tower_attack", rating("minigun", 5, qkTowersInfo::Rating::Damage)));
              EXPECT_EQ(text("minigun", "conteiner/main/spd"),
                        stat("laboratory_tower_speed", rating("minigun", 5, qkTowersInfo::Rating::Speed)));
              EXPECT_TRUE(showsIcon("minigun", 5));
              EXPECT_TRUE(visible("minigun", "conteiner/main/menu_confirm"));
              EXPECT_FALSE(visible("minigun", "conteiner/main/menu"));
              // While a card previews, the other cards are faded to 64.
              EXPECT_EQ(card("tesla")->getOpacity(), 64) << "the chosen card stands out";
              // Tapping another card ends the preview and makes that card the chosen one:
              // afterwards tesla is at 255 and the minigun at 64.
              tap(card("tesla"));
          }},
         {kRestAt + 6,
          [&] {
              EXPECT_EQ(segments("minigun"), 4) << "another card's tap undoes the preview";
              EXPECT_FALSE(visible("minigun", "conteiner/main/menu_confirm"));
              EXPECT_TRUE(showsIcon("minigun", 4));
              EXPECT_EQ(card("minigun")->getOpacity(), 64);
              EXPECT_EQ(card("tesla")->getOpacity(), 255);
              // A second preview, which the next step undoes with the cancel button instead of
              // another card.
              tap(buy("minigun"));
          }},
         {kRestAt + 8, [&] { tap(cancel("minigun")); }},
         {kRestAt + 10,
          [&] {
              EXPECT_EQ(segments("minigun"), 4);
              EXPECT_EQ(text("minigun", "conteiner/main/indicator/caption"), "Level 4");
              EXPECT_EQ(text("minigun", "conteiner/main/rng"),
                        stat("laboratory_tower_range", rating("minigun", 4, qkTowersInfo::Rating::Range)));
              EXPECT_TRUE(visible("minigun", "conteiner/main/menu"));
              EXPECT_EQ(card("tesla")->getOpacity(), 255);
              // Flips tesla, an unlocked card, to its description; a second tap on the same button
              // flips it back.
              tap(at("tesla", "conteiner/menu_info/info"));
          }},
         {kRestAt + 12,
          [&] {
              EXPECT_TRUE(visible("tesla", "conteiner/info")) << "the card flips to its description";
              EXPECT_FALSE(visible("tesla", "conteiner/main"));
              EXPECT_EQ(text("tesla", "conteiner/info/text"), Language::shared()->string("tower_tesla_desc"));
              tap(at("tesla", "conteiner/menu_info/info"));
          }},
         {kRestAt + 14, [&] { EXPECT_TRUE(visible("tesla", "conteiner/main")) << "and back"; }}}));
    // onDisk reads the saved value as text once play has finished.
    EXPECT_EQ(onDisk("tower_upgrade_levelminigun"), "4") << "a preview buys nothing";
}

// A locked card's padlock tells why in the build menu's words, read at full
// strength on the faded card; the other locked card keeps its own reason
// until its padlock is tapped.
TEST_F(LaboratoryTest, APadlockTellsWhyItsTowerIsLocked) {
    // Frost and tesla are both locked; only frost's padlock is tapped below, so only frost's
    // reason should show.
    startWith({{"cannon", 1}, {"frost", 0}, {"tesla", 0}}, 0);
    const auto base = afterLaunch;
    afterLaunch = [this, base] {
        base();
        // One level passed, which the expected reason turns into one level still to win.
        save().level_setPassed(1);
    };
    // files is the test's folder; the captured frame is compared after play with the reference
    // named at the end.
    const std::string told = files / "told.png";
    ASSERT_TRUE(play(kRestAt + 4, {{kOpenAt, [&] { openLab(); }},
                                   {kRestAt,
                                    [&] {
                                        EXPECT_FALSE(visible("frost", "conteiner/icon_locked/reason"));
                                        // Tapping the padlock of a locked card shows its reason.
                                        tap(at("frost", "conteiner/icon_locked/lock"));
                                    }},
                                   {kRestAt + 2, [&] {
                                        EXPECT_TRUE(visible("frost", "conteiner/icon_locked/reason"));
                                        EXPECT_EQ(reason("frost"), "Levels still to win: 1");
                                        EXPECT_FALSE(visible("tesla", "conteiner/icon_locked/reason"));
                                        EXPECT_EQ(card("frost")->getOpacity(), 128) << "still greyed";
                                        EXPECT_EQ(lockOpacity("frost", "lock"), 128) << "the padlock fades";
                                        EXPECT_EQ(lockOpacity("frost", "reason/text"), 255)
                                            << "what it tells does not";
                                        // The frame after this step is saved to told.png for
                                        // frameMatches below.
                                        captureNextFrame(told);
                                    }}}));
    EXPECT_TRUE(frameMatches(told, "laboratory_lock_reason"));
}

// One case of the confirm test: how far the gold falls short of the price, and what should follow.
struct ConfirmCase {
    const char* name;
    int goldShort;  // how much the player lacks
    // Tutorial events handed to takeEvents before launch.
    std::set<std::string> taken;
    // Expected.
    const char* level;
    int gold;
    // Whether the laboratory is still open 36 frames after the confirm tap.
    bool labOpen;
    // Events that must be heard once each; of the three events checked, any event not listed must
    // be heard zero times.
    std::vector<std::string> heardEvents;
};

// With a price of 700: exact gold buys level 5 and leaves 0; one short keeps level 4 and all 699;
// and when a tutorial takes lab_haventgold, nothing is bought and the laboratory closes. In each
// case heardEvents repeats taken.
const ConfirmCase kConfirmCases[] = {
    {"exactGold",
     0,
     {"lab_clickupgrade", "lab_clickconfirm"},
     "5",
     0,
     true,
     {"lab_clickupgrade", "lab_clickconfirm"}},
    {"oneShort",
     1,
     {"lab_clickupgrade", "lab_clickconfirm"},
     "4",
     699,
     true,
     {"lab_clickupgrade", "lab_clickconfirm"}},
    {"shortTakenByATutorial", 1, {"lab_haventgold"}, "4", 699, false, {"lab_haventgold"}},
};

class LaboratoryConfirmTest : public LaboratoryTest, public testing::WithParamInterface<ConfirmCase> {};

TEST_P(LaboratoryConfirmTest, ConfirmPaysTheWholePriceOrNothing) {
    const ConfirmCase& c = GetParam();
    // The price is asserted to be 700 so that the gold left in the cases, 0 and 699, follows from
    // it.
    const int price = static_cast<int>(qkTowersInfo::shared()->costLab("minigun", 5));
    ASSERT_EQ(price, 700);
    // 700 minus goldShort: 700 gold in the exactGold case and 699 in the others.
    startWith({{"minigun", 4}}, price - c.goldShort);
    takeEvents(c.taken);
    bool open = false;
    // The laboratory has 36 frames after the confirm tap to close before the step at kRestAt + 38
    // checks whether it is still open.
    ASSERT_TRUE(play(kRestAt + 40, {{kOpenAt, [&] { openLab(); }},
                                    {kRestAt, [&] { tap(buy("minigun")); }},
                                    {kRestAt + 2, [&] { tap(confirm("minigun")); }},
                                    {kRestAt + 38, [&] { open = lab() != nullptr; }}}));
    EXPECT_EQ(onDisk("tower_upgrade_levelminigun"), c.level);
    EXPECT_EQ(ScoreCounter::shared()->get(ScoreCounter::kGold), c.gold);
    EXPECT_EQ(open, c.labOpen) << "a tutorial taking the missing gold closes the laboratory";
    // Each of the three events is checked, listed or not, so an event heard that should not be
    // fails as well.
    for (const std::string event : {"lab_clickupgrade", "lab_haventgold", "lab_clickconfirm"}) {
        const bool expected = std::count(c.heardEvents.begin(), c.heardEvents.end(), event) != 0;
        EXPECT_EQ(heard(event), expected ? 1 : 0) << event;
    }
    // The Upgrade_01.m4a effect must play when, and only when, the gold was enough and the level
    // was bought.
    const bool upgraded = std::count(audio.effects.begin(), audio.effects.end(), "Upgrade_01.m4a") != 0;
    EXPECT_EQ(upgraded, c.goldShort == 0);
}

// Each instance is named after its case, as Gold/LaboratoryConfirmTest.…/exactGold.
INSTANTIATE_TEST_SUITE_P(Gold, LaboratoryConfirmTest, testing::ValuesIn(kConfirmCases),
                         [](const testing::TestParamInfo<ConfirmCase>& info) { return info.param.name; });

// From level 4 with 5000 gold, level 5 is bought for 700, which leaves 5000 - 700 = 4300 in the
// saved "scores_1".
TEST_F(LaboratoryTest, TheTopLevelHidesTheUpgradeAndTheNextPriceIsBeyondTheList) {
    startWith({{"minigun", 4}}, 5000);
    ASSERT_TRUE(play(kRestAt + 6, {{kOpenAt, [&] { openLab(); }},
                                   {kRestAt, [&] { tap(buy("minigun")); }},
                                   {kRestAt + 2, [&] { tap(confirm("minigun")); }},
                                   {kRestAt + 4, [&] {
                                        // At the top level both the upgrade and the confirm panel
                                        // are hidden.
                                        EXPECT_FALSE(visible("minigun", "conteiner/main/menu"));
                                        EXPECT_FALSE(visible("minigun", "conteiner/main/menu_confirm"));
                                        EXPECT_EQ(text("minigun", "conteiner/main/indicator/caption"),
                                                  "Level 5");
                                        EXPECT_EQ(text("minigun", "conteiner/main/menu_confirm/cost"), "999");
                                        EXPECT_TRUE(showsIcon("minigun", 5));
                                    }}}));
    EXPECT_EQ(onDisk("tower_upgrade_levelminigun"), "5");
    EXPECT_EQ(onDisk("scores_1"), "4300");
}

// A saved 9 reads as the top level, 5, and a saved -1 as locked, 0; buying at the top changes
// neither the save nor the gold.
TEST_F(LaboratoryTest, SavedLevelsOutOfRangeReadAsTheNearestBound) {
    startWith({}, 5000);
    const auto base = afterLaunch;
    afterLaunch = [this, base] {
        base();
        // Raw values written straight to the save, one above 0..5 and one below it.
        save().write("tower_upgrade_levelminigun", 9);
        save().write("tower_upgrade_levelcannon", -1);
    };
    ASSERT_TRUE(play(kRestAt + 6, {{kOpenAt, [&] { openLab(); }},
                                   {kRestAt,
                                    [&] {
                                        EXPECT_EQ(segments("minigun"), 5);
                                        EXPECT_FALSE(visible("minigun", "conteiner/main/menu"));
                                        EXPECT_EQ(segments("cannon"), 0);
                                        // The taps on the upgrade and confirm buttons at the top
                                        // level; the expectations after play show they buy nothing
                                        // and charge nothing.
                                        tap(buy("minigun"));
                                    }},
                                   {kRestAt + 2, [&] { tap(confirm("minigun")); }}}));
    EXPECT_EQ(onDisk("tower_upgrade_levelminigun"), "9") << "not lowered";
    EXPECT_EQ(ScoreCounter::shared()->get(ScoreCounter::kGold), 5000) << "nothing charged";
}

// The ratings a level buys show once it is bought: the whole ratings of
// neighbouring levels are often equal (2 / 6 / 6 at the minigun's levels 1
// and 2), their tenths are not.
TEST_F(LaboratoryTest, ABoughtLevelShowsTheRatingsItBought) {
    // Level 1 with 1000 gold, enough for level 2 as the saved "2" below requires.
    startWith({{"minigun", 1}}, 1000);
    using Rating = qkTowersInfo::Rating;
    // The card's three rating labels; their order must match keys below: dmg with attack, rng with
    // range, spd with speed.
    const std::vector<std::pair<std::string, Rating>> lines = {
        {"dmg", Rating::Damage}, {"rng", Rating::Range}, {"spd", Rating::Speed}};
    std::vector<std::string> before;
    std::vector<std::string> after;
    // Appends the three texts in the order of lines, so the i-th text lines up with lines[i] and
    // keys[i].
    const auto read = [&](std::vector<std::string>& into) {
        for (const auto& [line, which] : lines)
            into.push_back(text("minigun", "conteiner/main/" + line));
    };
    ASSERT_TRUE(play(kRestAt + 6, {{kOpenAt, [&] { openLab(); }},
                                   {kRestAt,
                                    [&] {
                                        read(before);
                                        tap(buy("minigun"));
                                    }},
                                   {kRestAt + 2, [&] { tap(confirm("minigun")); }},
                                   {kRestAt + 4, [&] { read(after); }}}));
    ASSERT_EQ(onDisk("tower_upgrade_levelminigun"), "2");
    // Guards the indexing below; before is filled in the step at kRestAt, ahead of the tap.
    ASSERT_EQ(after.size(), lines.size());
    const char* keys[] = {"laboratory_tower_attack", "laboratory_tower_range", "laboratory_tower_speed"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(before[i], stat(keys[i], rating("minigun", 1, lines[i].second)));
        EXPECT_EQ(after[i], stat(keys[i], rating("minigun", 2, lines[i].second)));
        // Whole ratings can be equal from one level to the next, so texts to a tenth are what tell
        // level 1 and level 2 apart.
        EXPECT_NE(after[i], before[i]) << "level 2 shows what it added to level 1";
    }
}

// A rectangle of the node's space on the design area (no rotation).
Rect onScreen(const Node& node, const Rect& rect) {
    const Vec2 low = node.convertToWorldSpace(rect.origin);
    const Vec2 high = node.convertToWorldSpace(Vec2(rect.getMaxX(), rect.getMaxY()));
    return Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

// At 1024 x 768 (the design area, one pixel a point) a solid square as
// large as the screen, put into the strip, shows exactly inside the strip's
// frame, which lies inside the panel.
TEST_F(LaboratoryTest, TheStripClipsToItsFrameByPixels) {
    // Set before play so that the screen opens at the design size and a pixel of the shot is a
    // point.
    GLViewImpl::setDefaultFrameSize(1024, 768);
    Rect frame;
    Rect panel;
    // The square is added two frames before play ends, so the last frame drawn, read below, shows
    // it clipped.
    ASSERT_TRUE(play(
        kRestAt, {{kOpenAt, [&] { openLab(); }}, {kRestAt - 2, [&] {
                                                      Laboratory* l = lab();
                                                      ASSERT_NE(l, nullptr);
                                                      frame = onScreen(*l, l->getScissorRect());
                                                      panel = testsupport::worldBox(*l->getChildByName("bg"));
                                                      Sprite* square = Sprite::create("images/square.png");
                                                      // Scaled far past the screen so that only the clip
                                                      // can bound it; a colour of full red and blue with
                                                      // no green is what the pixel scan looks for.
                                                      square->setScale(4000.0f);
                                                      square->setColor(Color3B(255, 0, 255));
                                                      l->addChild(square, 100);
                                                  }}}));
    // overflow gives an empty string when the first box lies wholly inside the second.
    EXPECT_EQ(testsupport::overflow(frame, panel), "");
    testsupport::Image shot;
    ASSERT_TRUE(testsupport::readPNG(lastFramePath(), shot));
    ASSERT_EQ(shot.width, 1024);
    // The bounds start past the opposite edges so that the first matching pixel sets all four; if
    // no pixel matches, they stay there and all four checks fail.
    int left = shot.width, right = -1, top = shot.height, bottom = -1;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            // Rows of width pixels, four bytes each in red, green, blue, alpha order.
            const std::uint8_t* p = &shot.rgba[(static_cast<std::size_t>(y) * shot.width + x) * 4];
            // Only exact matches count, so blended edge pixels are left out of the bounds.
            if (p[0] != 255 || p[1] != 0 || p[2] != 255) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Rows of the picture run down from the top of the screen; the clip
    // keeps whole pixels.
    EXPECT_NEAR(left, frame.getMinX(), 1.5);
    // right is the index of the last lit column, so the edge lies one past it: a frame from 100 to
    // 900 lights columns 100 to 899.
    EXPECT_NEAR(right + 1, frame.getMaxX(), 1.5);
    // Flips the vertical axis: a frame top at y = 700 points appears at row 768 - 700 = 68.
    EXPECT_NEAR(top, 768 - frame.getMaxY(), 1.5);
    EXPECT_NEAR(bottom + 1, 768 - frame.getMinY(), 1.5);
}

// The close button must lie on the panel, close the laboratory, leave the map running and make it
// enter again.
TEST_F(LaboratoryTest, CloseOnThePanelAnswersAndTheMapEntersAgain) {
    startWith({}, 0);
    // map_onenter is taken so that it can be counted: once when the map first shows and once when
    // the laboratory closes.
    takeEvents({"map_onenter"});
    std::string offThePanel = "<not measured>";
    bool gone = false;
    bool mapRuns = false;
    ASSERT_TRUE(play(kRestAt + 50, {{kOpenAt, [&] { openLab(); }},
                                    {kRestAt,
                                     [&] {
                                         Laboratory* l = lab();
                                         Node* close = l->getChildByName("menu")->getChildByName("close");
                                         // Measured before the tap, while the laboratory is still
                                         // open.
                                         offThePanel = testsupport::overflow(
                                             testsupport::worldBox(*close),
                                             testsupport::worldBox(*l->getChildByName("bg")));
                                         tap(close);
                                     }},
                                    {kRestAt + 48, [&] {
                                         // 46 frames after the tap, enough for the laboratory to
                                         // have closed.
                                         gone = lab() == nullptr;
                                         mapRuns = map().isRunning();
                                     }}}));
    EXPECT_EQ(offThePanel, "") << "the button lies on the panel";
    EXPECT_TRUE(gone);
    EXPECT_TRUE(mapRuns);
    EXPECT_EQ(heard("map_onenter"), 2) << "the map entered again";
    // The opening and closing sounds play once each.
    EXPECT_EQ(std::count(audio.effects.begin(), audio.effects.end(), "Shop_Open.m4a"), 1);
    EXPECT_EQ(std::count(audio.effects.begin(), audio.effects.end(), "Shop_Close.m4a"), 1);
}

// Reference frames of the laboratory at rest and previewing the minigun's level 3.
TEST_F(LaboratoryTest, AtRestAndPreviewing) {
    startWith({{"minigun", 2}, {"cannon", 1}}, 1000);
    const std::string preview = files / "preview.png";
    ASSERT_TRUE(play(kRestAt + 4, {{kOpenAt, [&] { openLab(); }},
                                   {kRestAt, [&] { tap(buy("minigun")); }},
                                   {kRestAt - 2, [&] { captureNextFrame(files / "rest.png"); }},
                                   {kRestAt + 2, [&] { captureNextFrame(preview); }}}));
    EXPECT_TRUE(frameMatches(files / "rest.png", "laboratory_rest"));
    EXPECT_TRUE(frameMatches(preview, "laboratory_preview"));
}

// The level bought here bounds the tower's upgrades on the next board.
TEST_F(LaboratoryTest, ALevelBoughtHereBoundsTheTowerOnTheNextBoard) {
    // The minigun at 2 with 1000 gold buys level 3, which must then bound it on the game board.
    startWith({{"minigun", 2}}, 1000);
    int reached = 0;
    ASSERT_TRUE(play(kRestAt + 50,
                     {{kOpenAt, [&] { openLab(); }},
                      {kRestAt, [&] { tap(buy("minigun")); }},
                      {kRestAt + 2, [&] { tap(confirm("minigun")); }},
                      {kRestAt + 4, [&] { lab()->cb_close(nullptr); }},
                      {kRestAt + 40,
                       [&] {
                           // The level is built by hand: the minigun's atlas, the scene, level 0
                           // in normal mode, then the scene pushed over the map.
                           ImageManager::shared()->loadAtlas("images/towers/minigun.plist", "minigun");
                           const IntrusivePtr<SmartScene> level = GameGS::createScene();
                           GameGS::getInstance()->getGameBoard().loadLevel(0, GameBoard::kNormalMode);
                           Director::getInstance()->pushScene(level.ptr());
                       }},
                      {kRestAt + 42, [&] {
                           GameGS& game = *GameGS::getInstance();
                           TowerPlace* place = nullptr;
                           // Keeps the first active place: once place is set, the ternary leaves
                           // it unchanged.
                           for (const auto& candidate : game.getTowerPlaces())
                               place = place ? place : (candidate->getActive() ? candidate.ptr() : nullptr);
                           ASSERT_NE(place, nullptr);
                           // A large gear count, so that only the level bound can stop the
                           // upgrades.
                           ScoreCounter::shared()->set(ScoreCounter::kGear, 100000, false);
                           game.selectTowerPlace(place->getPosition());
                           IntrusivePtr<Unit> tower = game.getGameBoard().placeTower("minigun");
                           ASSERT_TRUE(tower);
                           // Four upgrades from level 1 would reach 5 without a bound; after each
                           // one the minigun is looked up again among the board's units, so tower
                           // refers to the board's current minigun.
                           for (int i = 0; i < 4; ++i) {
                               game.getGameBoard().upgradeTower(tower);
                               for (const auto& unit : game.getGameBoard().getUnits()) {
                                   if (unit->getName() == "minigun") tower = unit;
                               }
                           }
                           // Read after all four attempts; 3, the level bought in the laboratory,
                           // is expected.
                           reached = tower->getCurrentLevel();
                       }}}));
    EXPECT_EQ(onDisk("tower_upgrade_levelminigun"), "3");
    EXPECT_EQ(reached, 3) << "upgraded to the laboratory's level and no further";
}

// Runs each room-fit case, one language at one screen shape, through the laboratory's states.
class LaboratoryFitTest : public LaboratoryTest,
                          public testing::WithParamInterface<testsupport::RoomFitCase> {
protected:
    // The panel on the screen, the strip on the panel, every card in the
    // strip and every label on its card or button, as a player sees them.
    static void expectFits(const std::string& where) {
        Laboratory* l = lab();
        ASSERT_NE(l, nullptr) << where;
        const Node& panel = *l->getChildByName("bg");
        // The strip is the scissor rectangle, taken to the design area.
        const Rect strip = onScreen(*l, l->getScissorRect());
        EXPECT_EQ(testsupport::overflow(testsupport::worldBox(panel), testsupport::screenBox()), "") << where;
        EXPECT_EQ(testsupport::overflow(strip, testsupport::worldBox(panel)), "") << where;
        // Every card of the strip, not only those that show, must lie inside it.
        for (std::size_t i = 0; i < l->getItemsCount(); ++i) {
            EXPECT_EQ(testsupport::overflow(testsupport::worldBox(*l->getItemByIndex(i)), strip), "")
                << where << ": card " << l->getItemByIndex(i)->getName();
        }
        testsupport::expectLabelsInside(*l, panel, where);
    }
};

TEST_P(LaboratoryFitTest, EveryCardAndTextLiesInsideItsFrame) {
    const testsupport::RoomFitCase& c = GetParam();
    // Written before launch so that the game starts in the case's language.
    replaceAsset("lang/lang.xml", testsupport::forcedLanguageIndex(c.language));
    // Skipped when takeCase returns false, with the kLanguageChosenEarlier message.
    if (!testsupport::takeCase(c)) GTEST_SKIP() << testsupport::kLanguageChosenEarlier;
    // A locked tower, two mid-way and one at the top.
    startWith({{"minigun", 2}, {"cannon", 1}, {"frost", 5}, {"tesla", 0}}, 1000);
    const std::filesystem::path frames = testsupport::roomFramesFolder();
    const std::string name = std::string("laboratory_") + c.name;
    // Checks fit at rest, with minigun's description, while previewing cannon, and with tesla's
    // padlock telling its reason, capturing a frame of each state.
    ASSERT_TRUE(play(kRestAt + 8, {{kOpenAt, [&] { openLab(); }},
                                   {kRestAt - 2, [&] { captureNextFrame(frames / (name + "_rest.png")); }},
                                   {kRestAt,
                                    [&] {
                                        expectFits(name + " at rest");
                                        tap(at("minigun", "conteiner/menu_info/info"));
                                    }},
                                   {kRestAt + 1, [&] { captureNextFrame(frames / (name + "_info.png")); }},
                                   {kRestAt + 2,
                                    [&] {
                                        expectFits(name + " with a description");
                                        tap(buy("cannon"));
                                    }},
                                   {kRestAt + 3, [&] { captureNextFrame(frames / (name + "_preview.png")); }},
                                   {kRestAt + 4,
                                    [&] {
                                        expectFits(name + " previewing");
                                        // Tesla is at level 0, so its card is locked and has a
                                        // padlock to tap.
                                        tap(at("tesla", "conteiner/icon_locked/lock"));
                                    }},
                                   {kRestAt + 5, [&] { captureNextFrame(frames / (name + "_locked.png")); }},
                                   {kRestAt + 6, [&] {
                                        // The reason must show before its text is checked for fit.
                                        EXPECT_TRUE(visible("tesla", "conteiner/icon_locked/reason"));
                                        // The choose window's and the cards' word.
                                        if (std::string(c.language) == "de")
                                            EXPECT_NE(reason("tesla").find("Stufen"), std::string::npos);
                                        expectFits(name + " telling why a tower is locked");
                                    }}}));
}

INSTANTIATE_TEST_SUITE_P(Screens, LaboratoryFitTest, testing::ValuesIn(testsupport::kRoomFitCases),
                         [](const testing::TestParamInfo<testsupport::RoomFitCase>& info) {
                             return info.param.name;
                         });

// Each case retypes or renames one part of the card layout and gives the text that the stopped
// program must print.
const testsupport::BrokenLayout kBadCards[] = {
    {"rootNoMenuItem", "<item type=\"menuitem\" imageN=\"images/laboratory/card.png\"", "<item type=\"node\"",
     "item.xml is no menu item"},
    {"noConfirmPanel", "name=\"menu_confirm\"", "name=\"menu_confirm_gone\"", "has no \"menu_confirm\""},
    {"noCaption", "name=\"caption\"", "name=\"caption_gone\"", "has no \"caption\""},
    {"padlockWithoutReason", "name=\"reason\"", "name=\"reason_gone\"", "has no \"reason\""},
};

class LaboratoryBadCardTest : public LaboratoryTest,
                              public testing::WithParamInterface<testsupport::BrokenLayout> {};

TEST_P(LaboratoryBadCardTest, ACardWithoutWhatTheScreenNeedsStops) {
    // The card layout is broken before the launch, so the laboratory reads the broken file when it
    // opens.
    breakLayout("ini/laboratory/item.xml", GetParam());
    // EXPECT_DEATH runs play in a child process and passes only if that process dies with output
    // matching message, which is read as a regular expression.
    EXPECT_DEATH(play(kOpenAt + 2, {{kOpenAt, [&] { openLab(); }}}), GetParam().message);
}

// Each instance is named after its broken part, as Layouts/LaboratoryBadCardTest.…/noCaption.
INSTANTIATE_TEST_SUITE_P(Layouts, LaboratoryBadCardTest, testing::ValuesIn(kBadCards),
                         [](const testing::TestParamInfo<testsupport::BrokenLayout>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace engine
