// The links the screens use: a watched video's reward reaches the fuel and
// the save file within bounds, and the deployment's pages reach the engine
// application's openURL.
#include "Classes/plugins/PlatformLinks.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Classes/plugins/AppController.h"
#include "Classes/plugins/DeploymentSettings.h"
#include "Classes/support/ScoreByTime.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/base/Director.h"
#include "engine/platform/Application.h"
#include "qk/Common.h"
#include "tests/Classes/SaveFileFixture.h"

namespace {

using engine::ScoreCounter;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Gives the fuel service its own fuel file with a maximum of 20 and makes sure a Director exists
// for its timer. Each test's rewards go through the fixture's controller.
class VideoRewardTest : public testsupport::SaveFileFixture {
protected:
    VideoRewardTest() {
        files.write("ini/fuel.xml", "<fuel><max value=\"20\"/><delay value=\"60\"/></fuel>");
        // The fuel service runs its timer on the Director's scheduler.
        engine::Director::getInstance();
    }
    // The Director made in the constructor is ended, and its loop is stepped once more, before the
    // next test.
    ~VideoRewardTest() override {
        engine::Director* director = engine::Director::getInstance();
        director->end();
        director->mainLoop();
    }
    // Reads the live fuel count, so each row can measure what the reward added.
    static int fuel() { return ScoreCounter::shared()->get(ScoreCounter::kFuel); }

    AppController controller;
};

// The rows run in order against the same counter, so each row compares fuel before and after its
// own reward. With a maximum of 20: 5 adds 5, 0 and -5 add nothing and are logged, and INT_MAX
// adds exactly 20.
TEST_F(VideoRewardTest, ARewardAddsToTheFuelWithinOneToTheMaximumAndIsSaved) {
    const int maxFuel = engine::ScoreByTime::shared()->getMaxFuel();
    // The INT_MAX row only means something if the maximum comes from this fixture's file; a
    // maximum of 5 or less would also make the first row run into the bound.
    ASSERT_GT(maxFuel, 5) << "the fuel service read another test's ini/fuel.xml";
    struct Row {
        int amount;
        int added;
        const char* logged;
    };
    for (const Row& row : {Row{5, 5, nullptr}, Row{0, 0, "is no reward"}, Row{-5, 0, "is no reward"},
                           Row{INT_MAX, maxFuel, "above the fuel maximum"}}) {
        const int before = fuel();
        const std::string savedBefore = onDisk("scores_3");
        testing::internal::CaptureStdout();
        controller.rewardedVideoCompleted(row.amount);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(fuel() - before, row.added) << row.amount;
        // A reward that adds fuel saves the new total under scores_3 as text. A refused reward
        // leaves the saved value as it was.
        EXPECT_EQ(onDisk("scores_3"), row.added ? toStr(fuel()) : savedBefore) << row.amount;
        if (row.logged) {
            EXPECT_TRUE(contains(log, row.logged)) << row.amount << ": " << log;
        }
    }
}

// The engine application, with its page opener replaced by a record.
class RecordingApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return false; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    // Every address asked for is recorded, even when the answer is false, so a test can tell "not
    // asked" apart from "refused".
    bool openURL(const std::string& url) override {
        opened.push_back(url);
        return opens;
    }
    std::vector<std::string> opened;
    // What the system answers: false as when no browser can start.
    bool opens = true;
};

class PlatformLinksPagesTest : public testing::Test {
protected:
    // Loading a path that does not exist empties the current settings, so no later test sees these
    // pages.
    ~PlatformLinksPagesTest() override { DeploymentSettings::loadCurrent(dir / "none.ini"); }

    void deploy(const std::string& text) {
        ASSERT_EQ(DeploymentSettings::loadCurrent(dir.write("deployment.ini", text)),
                  DeploymentSettings::FileState::Loaded);
    }

    testsupport::TempDirectory dir;
    // Constructing this application is what routes the links' page opening into the record.
    RecordingApplication application;
};

// Each of the three calls opens the address of its own key, in the order asked, and reports
// success.
TEST_F(PlatformLinksPagesTest, EachPageOpensItsDeploymentAddress) {
    deploy(
        "maker_store_page = https://store.example/maker\n"
        "game_store_page = https://store.example/game\n"
        "social_page = https://social.example/game\n");
    PlatformLinks& links = PlatformLinks::getInstance();
    EXPECT_TRUE(links.openMoreGamesPage());
    EXPECT_TRUE(links.openGamePage());
    EXPECT_TRUE(links.openSocialPage());
    EXPECT_EQ(application.opened,
              (std::vector<std::string>{"https://store.example/maker", "https://store.example/game",
                                        "https://social.example/game"}));
}

// An absent key opens nothing and is logged only by its key name. The game page that was set must
// not show up in the log either.
TEST_F(PlatformLinksPagesTest, AMissingAddressIsLoggedByItsKeyAndOpensNothing) {
    deploy("game_store_page = https://store.example/game\n");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(PlatformLinks::getInstance().openMoreGamesPage());
    EXPECT_FALSE(PlatformLinks::getInstance().openSocialPage());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(application.opened.empty());
    EXPECT_TRUE(contains(log, "no maker_store_page")) << log;
    EXPECT_TRUE(contains(log, "no social_page")) << log;
    EXPECT_FALSE(contains(log, "store.example")) << "the addresses set stay out of the log";
}

// When the system refuses, the call returns false and the log names the key, not the address.
TEST_F(PlatformLinksPagesTest, APageTheSystemCannotOpenIsNotOpenedAndItsAddressIsNotLogged) {
    deploy("social_page = https://social.example/game\n");
    application.opens = false;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(PlatformLinks::getInstance().openSocialPage());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(contains(log, "social_page did not open")) << log;
    EXPECT_FALSE(contains(log, "social.example")) << log;
}

}  // namespace
