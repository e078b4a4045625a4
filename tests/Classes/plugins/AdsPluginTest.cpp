// The ads facade: one registered instance, and the network each ad setting
// picks, seen from the platform side (its log and the callbacks it keeps).
#include "Classes/plugins/KWSPlugin.h"

#include <gtest/gtest.h>

#include <string>

#include "Classes/plugins/AppController.h"

namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// setting names the ad network the reader reports; platformNetwork is true where the platform's
// own network should show the ads rather than the third network.
struct NetworkCase {
    const char* name;
    const char* setting;  // null: the platform's own ad settings
    bool platformNetwork;
};

class KWSPluginNetworkTest : public testing::TestWithParam<NetworkCase> {
protected:
    AppController controller;
};

TEST_P(KWSPluginNetworkTest, OnlyExactlySupersonicPicksTheThirdNetwork) {
    const NetworkCase& row = GetParam();
    KWSPlugin::SettingReader reader;
    // With no setting the reader stays empty, and the log below then expects the default
    // "supersonic".
    if (row.setting) reader = [&row](const std::string&) { return std::string(row.setting); };
    KWSPlugin plugin(reader);
    int willShow = 0;
    int closed = 0;
    // The plugin reports on stdout which network it uses, so the log is captured before any call
    // and read after the last.
    testing::internal::CaptureStdout();
    plugin.showInterstitial();
    plugin.playAdVideo([&](bool) { ++closed; }, [&] { ++willShow; });
    const bool available = plugin.isVideoAvailabled();
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_FALSE(available) << "no network has a video ready";
    EXPECT_TRUE(contains(
        log, std::string("KWSPlugin::playAdVideo use [") + (row.setting ? row.setting : "supersonic") + "]"))
        << log;
    EXPECT_EQ(contains(log, "show an interstitial"), row.platformNetwork) << log;
    EXPECT_EQ(contains(log, "play a video ad"), row.platformNetwork) << log;
    EXPECT_EQ(closed, 0) << "neither network ever closes a video by itself";
    // The third network calls willShow at once and leaves the controller's callbacks empty, so
    // nothing is left to fire.
    if (!row.platformNetwork) {
        EXPECT_EQ(willShow, 1) << "the third network announces the video at once";
        EXPECT_FALSE(controller.videoWillShowCallback);
        EXPECT_FALSE(controller.videoClosedCallback);
        return;
    }
    EXPECT_EQ(willShow, 0) << "the platform announces the video when it shows";
    // These static calls play the platform: they reach the plugin's lambdas only through the
    // callbacks the controller kept, will-show first, then close.
    AppController::videoAdWillShow();
    AppController::videoAdDidClose(true);
    EXPECT_EQ(willShow, 1);
    EXPECT_EQ(closed, 1);
}

// The rows' names become the test names, so each must be a plain identifier.
INSTANTIATE_TEST_SUITE_P(Settings, KWSPluginNetworkTest,
                         testing::Values(NetworkCase{"PlatformDefault", nullptr, false},
                                         NetworkCase{"AnotherNetwork", "ogury", true},
                                         NetworkCase{"CapitalisedSupersonic", "Supersonic", true}),
                         [](const testing::TestParamInfo<NetworkCase>& info) { return info.param.name; });

// The default reader picks the third network, which must skip a null callback rather than call it.
TEST(KWSPluginTest, WithTheThirdNetworkEmptyCallbacksAreSkipped) {
    KWSPlugin plugin;
    int closed = 0;
    testing::internal::CaptureStdout();
    plugin.playAdVideo([&](bool) { ++closed; }, nullptr);
    plugin.playAdVideo(nullptr, nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(closed, 0);
}

// A facade that keeps the base's answers.
class BareFacade : public AdsPlugin {
public:
    // Only these three are overridden, so isVideoAvailabled comes from AdsPlugin itself.
    void emptyHookA() override {}
    void emptyHookB() override {}
    void showInterstitial() override {}
};

TEST(AdsPluginTest, TheFacadeIsSharedWhileItLivesAndOnlyItsBaseHasAVideo) {
    {
        BareFacade facade;
        AdsPlugin::setInstance(&facade);
        EXPECT_EQ(AdsPlugin::shared(), &facade);
        EXPECT_TRUE(AdsPlugin::shared()->isVideoAvailabled());
    }
    KWSPlugin plugin;
    // KWSPlugin's constructor already registered it; setting the same pointer again passes.
    AdsPlugin::setInstance(&plugin);
    EXPECT_EQ(AdsPlugin::shared(), &plugin) << "a new facade may follow one that is gone";
}

// Each EXPECT_DEATH runs in its own process, so the two plugins in its block never reach the rest
// of this test.
TEST(AdsPluginDeathTest, MisuseOfTheSingleInstanceStopsTheProgram) {
    EXPECT_DEATH(AdsPlugin::shared(), "Assertion failed: instance, function shared");
    EXPECT_DEATH(
        {
            KWSPlugin first;
            KWSPlugin second;
        },
        "Assertion failed: instance == nullptr");
    KWSPlugin registered;
    BareFacade* other = nullptr;
    // While `registered` lives, any other pointer, null included, fails the check.
    EXPECT_DEATH(AdsPlugin::setInstance(other), "Assertion failed: instance == plugin");
}

}  // namespace
