// The deployment file: where it is looked for, what it sets, and that
// nothing it holds reaches the log.
#include "Classes/plugins/DeploymentSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDirectory.h"

namespace {

using FileState = DeploymentSettings::FileState;
using testsupport::ScopedEnv;

// The same shapes as the ad-start cases: 24 and 40 lower-case hexadecimal digits.
const std::string kAppId = "0123456789abcdef01234567";
const std::string kSignature = "89abcdef0123456789abcdef0123456789abcdef";

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Each test gets its own temporary directory. load() writes the text as deployment.ini there, then
// reads it back while stdout is captured, so a test can check both the settings and what was
// logged.
class DeploymentSettingsTest : public testing::Test {
protected:
    // Loads the text as a file, with the log it gave.
    FileState load(const std::string& text, DeploymentSettings& out, std::string& log) {
        // write() returns the written file's path, which is then handed to the real loader.
        const std::string path = dir.write("deployment.ini", text);
        testing::internal::CaptureStdout();
        const FileState state = DeploymentSettings::load(path, out);
        log = testing::internal::GetCapturedStdout();
        return state;
    }

    // The tests' files live here, so one test's deployment file never meets another's.
    testsupport::TempDirectory dir;
};

// One file mixes CRLF and LF endings, comments starting with '#' or ';', a blank line, leading and
// trailing spaces, and optional spaces around '='. Every key must still come out exact.
TEST_F(DeploymentSettingsTest, AFileSetsEveryKeyAndNoneOfItsValuesIsLogged) {
    DeploymentSettings settings;
    std::string log;
    ASSERT_EQ(load("# the ad network\r\n"
                   "ad_app_id = " +
                       kAppId +
                       "\r\n"
                       "  ad_app_signature=" +
                       kSignature +
                       "  \n"
                       "\n"
                       "; pages\n"
                       "maker_store_page = https://store.example/maker?list=all&x=1\n"
                       "game_store_page=https://store.example/game\n"
                       "social_page =https://social.example/game=page\n",
                   settings, log),
              FileState::Loaded);
    EXPECT_EQ(settings.adAppId, kAppId);
    EXPECT_EQ(settings.adAppSignature, kSignature);
    EXPECT_EQ(settings.makerStorePage, "https://store.example/maker?list=all&x=1");
    EXPECT_EQ(settings.gameStorePage, "https://store.example/game");
    EXPECT_EQ(settings.socialPage, "https://social.example/game=page") << "the value runs past a second '='";
    EXPECT_TRUE(settings.hasValidAdIds());
    // Comparing to an empty string, rather than searching, proves the good file wrote nothing at
    // all.
    EXPECT_EQ(log, "") << "a good file is read quietly";
}

TEST_F(DeploymentSettingsTest, MalformedIdsAndLinesAreLoggedByKeyOrLineAlone) {
    const std::string badId = "0123456789ABCDEF01234567";
    // Dropping the first character leaves 39 digits, one short of the 40 required.
    const std::string badSignature = kSignature.substr(1);
    DeploymentSettings settings;
    std::string log;
    ASSERT_EQ(load("ad_app_id = " + badId +
                       "\n"
                       "ad_app_signature = " +
                       badSignature + "\n" + kSignature +
                       "\n"
                       "= " +
                       kAppId + "\n" + kAppId +
                       " = 1\n"
                       "maker_store_page = https://store.example/maker\n",
                   settings, log),
              FileState::Loaded);
    EXPECT_FALSE(settings.hasValidAdIds());
    // Bad lines are reported and skipped; they do not make the file fail.
    EXPECT_EQ(settings.makerStorePage, "https://store.example/maker") << "the good lines still count";
    EXPECT_TRUE(contains(log, "ad_app_id is not 24 lower-case hexadecimal digits")) << log;
    EXPECT_TRUE(contains(log, "ad_app_signature is not 40 lower-case hexadecimal digits")) << log;
    EXPECT_TRUE(contains(log, "line 3 is not \"key = value\"")) << log;
    EXPECT_TRUE(contains(log, "line 4 is not \"key = value\"")) << log;
    EXPECT_TRUE(contains(log, "line 5 has an unknown key")) << log;
    for (const std::string& value : {badId, badSignature, kAppId, std::string("store.example")})
        EXPECT_FALSE(contains(log, value)) << value << " reached the log:\n" << log;
}

// A path that does not exist is Missing whether the file or its folder is absent, and nothing is
// logged. A path that exists but is not a regular file is Unreadable, and that is logged.
TEST_F(DeploymentSettingsTest, OnlyAMissingFileIsMissing) {
    DeploymentSettings settings;
    testing::internal::CaptureStdout();
    EXPECT_EQ(DeploymentSettings::load(dir / "absent.ini", settings), FileState::Missing);
    EXPECT_EQ(DeploymentSettings::load(dir / "absent/deployment.ini", settings), FileState::Missing);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "whether a missing file matters is the caller's";
    // Writing a file inside "deployment.ini" makes that name a directory.
    dir.write("folder/deployment.ini/inside", "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(DeploymentSettings::load(dir / "folder/deployment.ini", settings), FileState::Unreadable);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(contains(log, "not a regular file")) << log;
}

// The default path is built from XDG_CONFIG_HOME when it is absolute and falls back to
// HOME/.config otherwise.
TEST_F(DeploymentSettingsTest, TheDefaultFileIsInTheUsersConfigurationFolder) {
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/config/");
        // The trailing slash of "/config/" does not produce a doubled separator.
        EXPECT_EQ(DeploymentSettings::defaultPath(), "/config/gearfront/deployment.ini");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "relative");
        ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(DeploymentSettings::defaultPath(), "/home/player/.config/gearfront/deployment.ini")
            << "a relative XDG_CONFIG_HOME is ignored";
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
        ScopedEnv home("HOME", nullptr);
        // With neither variable set there is no default path. loadCurrent("") then reports Missing
        // instead of reading some other place.
        EXPECT_EQ(DeploymentSettings::defaultPath(), "");
        EXPECT_EQ(DeploymentSettings::loadCurrent(""), FileState::Missing);
    }

    // The temporary directory's path is absolute, so it is accepted as the configuration folder.
    // An empty argument to loadCurrent then reads dir/gearfront/deployment.ini.
    ScopedEnv xdg("XDG_CONFIG_HOME", dir.path().c_str());
    dir.write("gearfront/deployment.ini", "social_page = https://social.example/game\n");
    EXPECT_EQ(DeploymentSettings::loadCurrent(""), FileState::Loaded);
    EXPECT_EQ(DeploymentSettings::current().socialPage, "https://social.example/game");
    // A missing given file replaces the current settings with empty ones; the earlier social page
    // does not survive.
    EXPECT_EQ(DeploymentSettings::loadCurrent(dir / "given.ini"), FileState::Missing)
        << "a given path is not replaced by the default one";
    EXPECT_EQ(DeploymentSettings::current().socialPage, "") << "the settings of a missing file are empty";
}

}  // namespace
