/*
 * Checks the Linux Device functions against controlled environments. It covers the language chosen
 * from the locale variables, the tablet test from screen proportions, and openURL through an
 * xdg-open script on a private PATH. It also covers text bitmaps drawn by named fonts and clamped
 * to the texture size Configuration has probed. OpenURLTest makes a per-process temporary
 * directory, writes the script there on demand, and reads back the file of arguments the script
 * leaves.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Configuration.h"
#include "engine/base/Director.h"
#include "engine/platform/Device.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "tests/support/GLDriver.h"
#include "tests/support/ScopedEnv.h"

namespace engine {
namespace {

using testsupport::ScopedEnv;

TEST(DeviceTest, PreferredLanguageFollowsTheEnvironmentInOrder) {
    struct Case {
        const char *language, *lcAll, *lcMessages, *lang, *expected;
    };
    // The cases trace this order: LANGUAGE (its first colon-separated entry), then LC_ALL,
    // LC_MESSAGES, LANG, and finally en when none is set. An empty LANGUAGE is passed over, and
    // LC_ALL comes back whole, codeset included.
    const Case cases[] = {
        {"pt_BR:en", "de_DE.UTF-8", "fr_FR", "ru_RU", "pt_BR"},
        {"", "de_DE.UTF-8", "fr_FR", "ru_RU", "de_DE.UTF-8"},
        {nullptr, nullptr, "fr_FR", "ru_RU", "fr_FR"},
        {nullptr, nullptr, nullptr, "sv_SE", "sv_SE"},
        {":ko", nullptr, nullptr, "sv_SE", "sv_SE"},  // an empty first entry means no preference here
        {nullptr, nullptr, nullptr, nullptr, "en"},
    };
    for (const Case& c : cases) {
        // All four variables are set or cleared for every case, so nothing leaks from one case
        // into the next.
        ScopedEnv a("LANGUAGE", c.language), b("LC_ALL", c.lcAll), m("LC_MESSAGES", c.lcMessages),
            l("LANG", c.lang);
        EXPECT_EQ(Device::getPreferredLanguage(), c.expected);
    }
}

TEST(DeviceTest, TabletIdiomIsFourToThreeOrForced) {
    // 1024x768 is 4:3, and 1536x2048 is the same ratio turned upright. 1136x640 is wider, and 0x0
    // has no ratio to match.
    EXPECT_TRUE(Device::isTabletIdiom(1024, 768));
    EXPECT_TRUE(Device::isTabletIdiom(1536, 2048));
    EXPECT_FALSE(Device::isTabletIdiom(1136, 640));
    EXPECT_FALSE(Device::isTabletIdiom(0, 0));
    // The forced flag wins over the ratio. It is reset afterwards so later calls get the computed
    // answer.
    Device::setTabletIdiom(true);
    EXPECT_TRUE(Device::isTabletIdiom(1136, 640));
    Device::setTabletIdiom(false);
    EXPECT_EQ(Device::getContentScale(), 1.0f);
}

class OpenURLTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's directory.
        dir = std::filesystem::temp_directory_path() / ("openurl-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        record = dir / "args";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // A stand-in xdg-open that writes each argument it got on its own line.
    void installOpener() {
        const auto script = dir / "xdg-open";
        // The script writes args.tmp and then renames it, so the record appears whole and
        // waitForRecord never reads a half-written file.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                              << record.string() << ".tmp\"\n/bin/mv \"" << record.string() << ".tmp\" \""
                              << record.string() << "\"\n";
        // Without the execute bits, the lookup on PATH would not run the script.
        chmod(script.c_str(), 0755);
    }
    std::string waitForRecord() {
        // Polls up to 500 times at 10 ms, about 5 s, because the opener runs in its own process. A
        // record that never appears reads back as an empty string.
        for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path dir;
    std::filesystem::path record;
};

TEST_F(OpenURLTest, StartsXdgOpenWithTheURLAsOneArgumentAndNoShell) {
    installOpener();
    // PATH holds only the temporary directory, so the one xdg-open found is the script.
    ScopedEnv path("PATH", dir.c_str());
    // The URL holds spaces and shell syntax. If it arrives as one line equal to the URL, and no
    // file named pwned appears, it went as a single argument with no shell in between.
    const std::string url = "https://example.com/a b;touch${IFS}pwned$(id)&x=`id`";
    ASSERT_TRUE(Device::openURL(url));
    EXPECT_EQ(waitForRecord(), url + "\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "pwned"));
}

TEST_F(OpenURLTest, RefusesEverythingButHttpAndHttps) {
    installOpener();
    ScopedEnv path("PATH", dir.c_str());
    // Other schemes, an option-like argument, empty input, a scheme without a host and a newline
    // inside the URL are each refused. The script is installed, so each refusal comes from openURL
    // itself.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "-h", "", "http://", "ftp://x.org",
                            "http://x.org/\nsecond"}) {
        EXPECT_FALSE(Device::openURL(url)) << url;
    }
    // The scheme is matched without regard to case, and the URL is handed on unchanged.
    EXPECT_TRUE(Device::openURL("HTTP://example.com"));
    EXPECT_EQ(waitForRecord(), "HTTP://example.com\n");
}

// The addresses are the deployment's: a failure says why, never where.
TEST_F(OpenURLTest, AFailureIsLoggedWithoutTheAddress) {
    struct Case {
        const char* url;
        bool opener;
        const char* reason;
    };
    // The first case runs before any script exists, with PATH holding only the empty directory.
    // The second installs the script, so only the scheme check can refuse.
    const Case cases[] = {{"http://example.com/page", false, "xdg-open is not installed"},
                          {"file:///home/secret", true, "only http and https"}};
    ScopedEnv path("PATH", dir.c_str());
    for (const Case& c : cases) {
        if (c.opener) installOpener();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(Device::openURL(c.url)) << c.url;
        const std::string logged = testing::internal::GetCapturedStdout();
        EXPECT_NE(logged.find(c.reason), std::string::npos) << logged;
        // Neither the full URL nor its host may show up in the log.
        EXPECT_EQ(logged.find(c.url), std::string::npos) << logged;
        EXPECT_EQ(logged.find("example.com"), std::string::npos) << logged;
    }
}

std::vector<unsigned char> bytesOf(const Data& data) {
    // Copies the bytes so two bitmaps compare by content.
    return {data.getBytes(), data.getBytes() + data.getSize()};
}

TEST(DeviceTest, TextBitmapsFollowTheFontNameAndTheProbedTextureLimit) {
    // No Director may exist, and Configuration is destroyed, so no texture limit has been probed
    // yet.
    ASSERT_EQ(Director::findInstance(), nullptr);
    Configuration::destroyInstance();  // nothing probed yet
    FontDefinition definition;
    definition.fontSize = 20;
    definition.fontName = "DejaVu Serif";
    int width = 0;
    int height = 0;
    bool premultiplied = false;
    const Data byName = Device::getTextureDataForText("Gear", definition, 0x11, width, height, premultiplied);
    ASSERT_FALSE(byName.isNull());
    EXPECT_TRUE(premultiplied);
    // Four bytes per pixel: the Data size is width times height times 4.
    EXPECT_EQ(byName.getSize(), static_cast<std::int64_t>(width) * height * 4) << "the Data holds the bitmap";

    definition.fontName = "fonts/ui/DejaVu Serif.ttf";
    EXPECT_EQ(bytesOf(Device::getTextureDataForText("Gear", definition, 0x11, width, height, premultiplied)),
              bytesOf(byName))
        << "a path is looked up by its bare file name";
    definition.fontName = "DejaVu Sans";
    EXPECT_NE(bytesOf(Device::getTextureDataForText("Gear", definition, 0x11, width, height, premultiplied)),
              bytesOf(byName))
        << "and another family draws differently";

    // A requested width of 3000 is over the limit assumed before probing, so it comes back as
    // 2048.
    definition.dimensions = Size(3000, 10);
    Device::getTextureDataForText("Gear", definition, 0x11, width, height, premultiplied);
    EXPECT_EQ(width, 2048) << "before a GL view, the smallest limit of an ES 2.0 device";
    testsupport::keepGLDriverLoaded();
    // A GL view plus gatherGPUInfo raises the limit. The view is retained while it is used and
    // released at the end, and Configuration is destroyed again so later tests start unprobed.
    GLViewImpl* view = GLViewImpl::createWithSize("probe", 64, 64);
    ASSERT_NE(view, nullptr);
    view->retain();
    Configuration::getInstance()->gatherGPUInfo();
    ASSERT_GE(Configuration::getInstance()->getMaxTextureSize(), 4096);
    Device::getTextureDataForText("Gear", definition, 0x11, width, height, premultiplied);
    EXPECT_EQ(width, 3000) << "within the probed maximum texture size";
    view->release();
    Configuration::destroyInstance();
}

}  // namespace
}  // namespace engine
