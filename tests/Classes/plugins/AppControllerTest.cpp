// The platform side of the ads glue: what it logs, the ad settings it
// answers, the video callbacks it keeps and the ad start it refuses without
// valid ids.
#include "Classes/plugins/AppController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/plugins/DeploymentSettings.h"
#include "Classes/plugins/PlatformBridge.h"

namespace {

// The ids are well-formed: 24 and 40 lower-case hexadecimal digits. These are the lengths the
// deployment messages name for ad_app_id and ad_app_signature, and the start cases below break
// each shape one way at a time.
const std::string kAppId = "0123456789abcdef01234567";
const std::string kSignature = "89abcdef0123456789abcdef0123456789abcdef";

// Splits on '\n' and keeps empty lines in the middle. The loop stops when start reaches the end,
// so a final newline adds no empty line and empty text gives none. For example, "a\nb\n" gives
// start 0 and end 1 ("a"), then start 2 and end 3 ("b"), then start 4 ends the loop.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    // end is declared uninitialised here, but each pass assigns it before it is read by the step
    // expression.
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// Known keys answer their built-in defaults, and a key the table lacks answers an empty string.
TEST(AppControllerTest, TheAdSettingsKeepTheirDefaultsAndLearnUnknownKeysAsEmpty) {
    for (const auto& [key, value] : {std::pair{"use_Ogury", "true"},
                                     {"use_Supersonic", "true"},
                                     {"use_Supersonic_Offerwall", "true"},
                                     {"ads_interstitial", "supersonic"},
                                     {"ads_video", "supersonic"},
                                     {"no_such_setting", ""}}) {
        // Streaming the key names the failing row, since all six share one expectation.
        EXPECT_EQ(platformAdSetting(key), value) << key;
    }
    // A second read of the same unknown key must still be empty. Whatever the first lookup did
    // with the key, it must not make it answer anything else.
    EXPECT_EQ(platformAdSetting("no_such_setting"), "") << "a key read once stays empty";
}

TEST(AppControllerTest, ASecondVideoRequestReplacesBothCallbacksOfTheFirst) {
    // The controller must be alive: the third test shows that with no instance, the notifications
    // reach no callback.
    AppController controller;
    std::vector<std::string> calls;
    testing::internal::CaptureStdout();
    platformPlayVideo([&](bool completed) { calls.push_back(completed ? "first closed" : "first skipped"); },
                      [&] { calls.push_back("first shows"); });
    platformPlayVideo(
        [&](bool completed) { calls.push_back(completed ? "second closed" : "second skipped"); },
        [&] { calls.push_back("second shows"); });
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(calls.empty()) << "no cached ad: nothing shows by itself";
    // Two requests give exactly two log lines. The captured text follows the message so a mismatch
    // shows it.
    EXPECT_EQ(linesOf(log).size(), 2u) << "each request is logged:\n" << log;

    // The notifications are static and are delivered in the order show, skip, close. The first
    // close (false) does not drop the callbacks, since the later close (true) still reaches
    // "second closed".
    AppController::videoAdWillShow();
    AppController::videoAdDidClose(false);
    AppController::videoAdDidClose(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"second shows", "second skipped", "second closed"}));
}

// The inner block checks that notifications with a live controller but no stored callbacks do
// nothing. The rest checks the case with callbacks but no controller.
TEST(AppControllerTest, NotificationsWithoutCallbacksOrWithoutADelegateDoNothing) {
    {
        AppController controller;
        AppController::videoAdWillShow();
        AppController::videoAdDidClose(true);
    }
    int calls = 0;
    // The block's controller has been destroyed, so the instance is gone again.
    EXPECT_EQ(AppController::getInstance(), nullptr);
    testing::internal::CaptureStdout();
    // One counter serves both callbacks, so either one firing makes it non-zero.
    platformPlayVideo([&](bool) { ++calls; }, [&] { ++calls; });
    const std::string log = testing::internal::GetCapturedStdout();
    AppController::videoAdWillShow();
    AppController::videoAdDidClose(true);
    EXPECT_EQ(calls, 0) << "the callbacks had nowhere to go";
    EXPECT_NE(log.find("play a video ad"), std::string::npos) << "the request still went out";
}

TEST(AppControllerTest, EveryRequestIsLoggedAndNothingIsAvailable) {
    testing::internal::CaptureStdout();
    platformShowInterstitial();
    platformShowMoreApps();
    platformShowRewardedVideo();
    AppController controller;
    controller.rewardedVideoFailedToLoad();
    const std::vector<std::string> lines = linesOf(testing::internal::GetCapturedStdout());
    // A hard assert, so lines[4] below is never read past the end. The count is one line each for
    // the interstitial and the more-apps wall, two for the rewarded video (lines[2] and lines[3])
    // and one for the failed load.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[0].find("interstitial at [Home Screen]"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("more-apps wall at [Home Screen]: none available"), std::string::npos)
        << lines[1];
    EXPECT_EQ(lines[2], "hackyhack - show Reward Video");
    EXPECT_NE(lines[3].find("rewarded video at [Item Store]"), std::string::npos) << lines[3];
    EXPECT_EQ(lines[4], "hackyhack - Reward Video Fail");
    EXPECT_FALSE(platformIsVideoAvailable());
}

// One start case. name becomes the test's suffix through the lambda at the instantiation, so it
// must be unique and hold only letters, digits and underscores, as googletest requires.
struct StartCase {
    const char* name;
    std::string appId;
    std::string signature;
    bool starts;
};

class AppControllerStartTest : public testing::TestWithParam<StartCase> {};

TEST_P(AppControllerStartTest, TheNetworkStartsOnlyWithValidIdsAndNeverLogsThem) {
    const StartCase& row = GetParam();
    DeploymentSettings settings;
    settings.adAppId = row.appId;
    settings.adAppSignature = row.signature;
    AppController controller;
    testing::internal::CaptureStdout();
    controller.startAds(settings);
    const std::string log = testing::internal::GetCapturedStdout();
    const std::vector<std::string> lines = linesOf(log);
    // Both branches expect exactly one line. Valid ids produce a notice that no network runs here,
    // and invalid ones produce a "not started" notice.
    if (row.starts) {
        ASSERT_EQ(lines.size(), 1u) << log;
        EXPECT_NE(lines[0].find("no ad network runs on this platform"), std::string::npos) << log;
        EXPECT_EQ(log.find("starting"), std::string::npos) << "no start is claimed where none runs";
    } else {
        ASSERT_EQ(lines.size(), 1u) << "skipped, logged once:\n" << log;
        EXPECT_NE(lines[0].find("not started"), std::string::npos);
    }
    // Empty ids are skipped because find("") matches at position 0 of any log and would fail the
    // check falsely.
    for (const std::string& id : {row.appId, row.signature}) {
        if (!id.empty()) {
            EXPECT_EQ(log.find(id), std::string::npos) << "an id reached the log";
        }
    }
}

// One valid row and five rows broken in a single way each: both empty, no signature, upper-case id
// digits, an id of 25 digits, and a signature whose last character is 'g'.
INSTANTIATE_TEST_SUITE_P(
    Ids, AppControllerStartTest,
    testing::Values(StartCase{"Valid", kAppId, kSignature, true}, StartCase{"None", "", "", false},
                    StartCase{"NoSignature", kAppId, "", false},
                    StartCase{"UpperCaseId", "0123456789ABCDEF01234567", kSignature, false},
                    StartCase{"IdTooLong", kAppId + "0", kSignature, false},
                    StartCase{"SignatureNotHex", kAppId, "89abcdef0123456789abcdef0123456789abcdeg", false}),
    [](const testing::TestParamInfo<StartCase>& info) { return info.param.name; });

}  // namespace
