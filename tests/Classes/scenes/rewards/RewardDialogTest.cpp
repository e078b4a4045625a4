// The two reward dialogs over the world map: the rating request after a
// third win, the social invitation from the map's button. Each pays its
// gold once, however often its button is tapped; the paid flag refuses the
// next dialog (the social one opens its page instead); "close" pays
// nothing; a page that does not open pays nothing and says so; a layout
// without a way out gives no dialog; two quick taps give one dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/plugins/DeploymentSettings.h"
#include "Classes/scenes/rewards/FacebookShare.h"
#include "Classes/scenes/rewards/RateMeLayer.h"
#include "Classes/support/ScoreCounter.h"
#include "tests/Classes/scenes/map/MapScreen.h"

namespace engine {
namespace {

constexpr char kGamePage[] = "https://store.example/game";
constexpr char kSocialPage[] = "https://social.example/game";
// The dialog is asked for 0.3 s after the map shows or the button is
// tapped, and has faded in well before this.
constexpr int kShownAt = 50;

struct Reward {
    const char* name;
    mapdialogs::Dialog dialog;
    const char* button;
    const char* flag;
    const char* page;
    int gold;
};

const Reward kRewards[] = {
    {"rate", mapdialogs::Dialog::RateMe, "menu/rateme", "award_for_rate", kGamePage, RateMeLayer::kAward},
    {"social", mapdialogs::Dialog::FacebookShare, "menu/facebook_share", "award_for_facebook_share",
     kSocialPage, FacebookShare::kAward},
};

class RewardDialogTest : public testsupport::MapScreen, public testing::WithParamInterface<Reward> {
protected:
    RewardDialogTest() {
        goldAtLaunch = 100;
        DeploymentSettings::loadCurrent(files.write(
            "deployment.ini",
            std::string("game_store_page = ") + kGamePage + "\nsocial_page = " + kSocialPage + "\n"));
    }
    ~RewardDialogTest() override { DeploymentSettings::loadCurrent(files / "none.ini"); }

    // The way the map offers each: a third win, or the social button.
    void offer(int frame, std::map<int, Step>& script) {
        if (GetParam().dialog == mapdialogs::Dialog::RateMe) {
            save().write("lastgameresult", 2);
            save().write("gamewincounter", 3);
            return;
        }
        script[frame] = [this] { tap(map().getChildByName("menu")->getChildByName("facebook")); };
    }
    static NodeExt* dialog() {
        if (auto* rate = openDialog<RateMeLayer>()) return rate;
        return openDialog<FacebookShare>();
    }
    static Node* at(const std::string& path) { return dialog()->getChildByPath("body/" + path); }
    int gold() const { return ScoreCounter::shared()->get(ScoreCounter::kGold); }
    int coinSounds() const {
        return static_cast<int>(std::count(audio.effects.begin(), audio.effects.end(), "award_coins.m4a"));
    }
};

class RewardDialogSocialTest : public testsupport::MapScreen {};

TEST_P(RewardDialogTest, TheRewardIsPaidOnceAndThenRefusesTheDialog) {
    const Reward& r = GetParam();
    std::map<int, Step> script;
    offer(2, script);
    bool shown = false;
    std::vector<int> goldAfterTaps;
    IntrusivePtr<Layer> again;
    std::size_t pagesBeforeAgain = 0;
    script[kShownAt] = [&] {
        shown = dialog() != nullptr;
        if (shown) tap(at(r.button));
    };
    script[kShownAt + 2] = [&] {
        goldAfterTaps.push_back(gold());
        tap(at(r.button));
    };
    script[kShownAt + 4] = [&] {
        goldAfterTaps.push_back(gold());
        pagesBeforeAgain = openedURLs.size();
        again = mapdialogs::create(r.dialog);
    };
    ASSERT_TRUE(play(kShownAt + 5, script));
    ASSERT_TRUE(shown);
    EXPECT_EQ(goldAfterTaps, (std::vector<int>{100 + r.gold, 100 + r.gold})) << "the second tap pays nothing";
    EXPECT_EQ(onDisk("scores_1"), std::to_string(100 + r.gold));
    EXPECT_EQ(onDisk(r.flag), "yes");
    EXPECT_EQ(coinSounds(), 1) << "\"showaward\" once";
    EXPECT_FALSE(again) << "a paid reward is not offered again";
    ASSERT_EQ(pagesBeforeAgain, 2u) << "each tap opens the page";
    EXPECT_EQ(openedURLs[0], r.page);
    const bool social = r.dialog == mapdialogs::Dialog::FacebookShare;
    EXPECT_EQ(openedURLs.size(), social ? 3u : 2u) << "the social button then opens the page itself";
}

TEST_P(RewardDialogTest, CloseNeitherPaysNorSetsTheFlag) {
    const Reward& r = GetParam();
    std::map<int, Step> script;
    offer(2, script);
    bool shown = false;
    bool gone = false;
    IntrusivePtr<Layer> again;
    script[kShownAt] = [&] {
        shown = dialog() != nullptr;
        if (shown) tap(at("menu/close"));
    };
    script[kShownAt + 20] = [&] {
        gone = dialog() == nullptr;
        again = mapdialogs::create(r.dialog);
    };
    ASSERT_TRUE(play(kShownAt + 21, script));
    ASSERT_TRUE(shown);
    EXPECT_TRUE(gone) << "\"onexit\" removes the dialog";
    EXPECT_EQ(gold(), 100);
    EXPECT_EQ(onDisk(r.flag), "<absent>");
    EXPECT_TRUE(again) << "offered again another time";
    EXPECT_TRUE(openedURLs.empty());
}

TEST_P(RewardDialogTest, TheDialogAsShown) {
    std::map<int, Step> script;
    offer(2, script);
    ASSERT_TRUE(play(kShownAt, script));
    EXPECT_TRUE(lastFrameMatches(std::string("reward_") + GetParam().name));
}

TEST_P(RewardDialogTest, ALayoutWithoutAWayOutGivesNoDialog) {
    const Reward& r = GetParam();
    const std::string layout =
        r.dialog == mapdialogs::Dialog::RateMe ? "ini/ratemelayer.xml" : "ini/facebook_share.xml";
    replaceAsset(
        layout,
        "<dialog><children><node type=\"sprite\" image=\"images/ui/dialog.png\"/></children></dialog>");
    std::map<int, Step> script;
    offer(2, script);
    bool shown = true;
    script[kShownAt] = [&] { shown = dialog() != nullptr; };
    testing::internal::CaptureStdout();
    ASSERT_TRUE(play(kShownAt + 1, script));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(shown);
    EXPECT_EQ(asked(r.dialog), 1);
    EXPECT_NE(out.find(layout + " gives no \"onexit\""), std::string::npos) << out;
}

// Without a page address (a build with no deployment file) nothing opens:
// nothing is paid, the dialog says the page is not available, and the offer
// stays for another time.
TEST_P(RewardDialogTest, APageThatDoesNotOpenPaysNothingAndSaysSo) {
    const Reward& r = GetParam();
    DeploymentSettings::loadCurrent(files / "none.ini");
    std::map<int, Step> script;
    offer(2, script);
    bool shown = false;
    bool noticed = false;
    bool awardHidden = false;
    IntrusivePtr<Layer> again;
    script[kShownAt] = [&] {
        shown = dialog() != nullptr;
        if (shown) tap(at(r.button));
    };
    script[kShownAt + 2] = [&] {
        noticed = at("unavailable")->isVisible();
        awardHidden = !at("award")->isVisible();
        again = mapdialogs::create(r.dialog);
    };
    ASSERT_TRUE(play(kShownAt + 3, script));
    ASSERT_TRUE(shown);
    EXPECT_TRUE(noticed) << "the page's absence is said";
    EXPECT_TRUE(awardHidden);
    EXPECT_EQ(gold(), 100);
    EXPECT_EQ(onDisk(r.flag), "<absent>");
    EXPECT_EQ(coinSounds(), 0);
    EXPECT_TRUE(again) << "offered again another time";
    EXPECT_TRUE(lastFrameMatches(std::string("reward_") + r.name + "_unavailable"));
}

// The social dialog comes a moment after the tap: a second tap in that
// moment must not stack a second dialog on the first.
TEST_F(RewardDialogSocialTest, TwoQuickTapsOnTheSocialButtonOpenOneDialog) {
    std::size_t dialogs = 0;
    ASSERT_TRUE(play(
        kShownAt, {{2, [&] { tap(map().getChildByName("menu")->getChildByName("facebook")); }},
                   {4, [&] { tap(map().getChildByName("menu")->getChildByName("facebook")); }},
                   {kShownAt - 1, [&] {
                        const auto& stack =
                            dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene())->getStack();
                        dialogs = static_cast<std::size_t>(
                            std::count_if(stack.begin(), stack.end(), [](const IntrusivePtr<Layer>& l) {
                                return dynamic_cast<FacebookShare*>(l.ptr()) != nullptr;
                            }));
                    }}}));
    EXPECT_EQ(asked(mapdialogs::Dialog::FacebookShare), 1);
    EXPECT_EQ(dialogs, 1u);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, RewardDialogTest, testing::ValuesIn(kRewards),
                         [](const testing::TestParamInfo<Reward>& info) { return info.param.name; });

}  // namespace
}  // namespace engine
