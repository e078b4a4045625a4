/*
 * Tests the UserDefault settings store inside a temporary directory. Values set through it must
 * survive destroyInstance and a new getInstance, and a malformed or half-saved settings file must
 * be kept or cleaned as required. Entries of the older XML file, which holds one element per key,
 * migrate into the store in a strict order: an entry leaves that file only once its value is on
 * disk in the settings file, and a newer value in the store wins over a stale entry that could not
 * be removed. To force these failures, some tests make a directory read-only and run the store on
 * a thread without the root override.
 */
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/base/UserDefault.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/TempDirectory.h"

using namespace engine;
using testsupport::TempDirectory;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh temporary directory, and the store's paths resolve inside it, as the path
// checks below expect.
class UserDefaultTest : public testing::Test {
protected:
    // The legacy file as older versions wrote it: one element per key.
    std::string writeLegacy(const std::string& children) {
        return _tmp.write("cache/gearfront/UserDefault.xml",
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot>" + children +
                              "</userDefaultRoot>\n");
    }
    std::string legacyPath() const { return _tmp / "cache/gearfront/UserDefault.xml"; }
    std::string legacyText() const { return TempDirectory::read(legacyPath()); }

    TempDirectory _tmp;
};

// Runs `body` on a thread bound by file permissions even when the tests run as
// root: capabilities belong to a thread, so dropping the override there leaves
// the rest of the process as it was.
void withoutPermissionOverride(const std::function<void()>& body) {
    std::thread([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3] = {};
        // A failed ASSERT returns only from the lambda, so body is skipped rather than run with
        // the override still in force.
        ASSERT_EQ(::syscall(SYS_capget, &header, caps), 0);
        // Both capabilities have numbers below 32, so their bits live in the first data word;
        // clearing them from the effective set makes the kernel apply file modes to this thread.
        caps[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        ASSERT_EQ(::syscall(SYS_capset, &header, caps), 0);
        body();
    }).join();
}

// With no write bit, files already in the directory can be read, but no entry can be created,
// renamed or removed there.
constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::owner_exec;

}  // namespace

TEST_F(UserDefaultTest, ValuesSurviveANewInstance) {
    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(store->getSettingsPath(), _tmp / "data/gearfront/settings.xml");
    EXPECT_EQ(store->getIntegerForKey("missing", 17), 17);
    EXPECT_EQ(store->getStringForKey("missing", "dflt"), "dflt");

    // The bytes include a zero, 0xFF and an angle bracket, so the block must round-trip through
    // the store's file format without loss.
    const unsigned char bytes[] = {0, 1, 0xFF, '<'};
    Data blob;
    blob.copy(bytes, sizeof(bytes));
    store->setBoolForKey("music", true);
    store->setIntegerForKey("level", -3);
    store->setFloatForKey("volume", 0.1f);
    store->setDoubleForKey("precise", 1.0 / 3.0);
    // Markup characters, whitespace-only text, mixed line endings and a key that is not a legal
    // element name each test how the written file escapes text.
    store->setStringForKey("name", "a <b> & \"c\"");
    store->setStringForKey("spaces", "  ");
    store->setStringForKey("line ends", "a\r\nb\rc\n");
    store->setStringForKey("a key with spaces/and<marks>", "ok");
    store->setDataForKey("blob", blob);
    EXPECT_FALSE(fs::exists(legacyPath())) << "a set without a legacy file touches no legacy file";

    UserDefault::destroyInstance();
    ASSERT_TRUE(fs::exists(_tmp / "data/gearfront/settings.xml"))
        << "destroying the instance writes the store";
    store = UserDefault::getInstance();
    EXPECT_TRUE(store->getBoolForKey("music"));
    EXPECT_EQ(store->getIntegerForKey("level"), -3);
    EXPECT_EQ(store->getFloatForKey("volume"), 0.1f);
    EXPECT_EQ(store->getDoubleForKey("precise"), 1.0 / 3.0) << "doubles keep every bit";
    EXPECT_EQ(store->getStringForKey("name"), "a <b> & \"c\"");
    EXPECT_EQ(store->getStringForKey("spaces"), "  ");
    EXPECT_EQ(store->getStringForKey("line ends"), "a\r\nb\rc\n") << "carriage returns survive";
    EXPECT_EQ(store->getStringForKey("a key with spaces/and<marks>"), "ok") << "keys are not element names";
    Data back = store->getDataForKey("blob");
    ASSERT_EQ(back.getSize(), 4);
    EXPECT_EQ(std::memcmp(back.getBytes(), bytes, 4), 0);
    EXPECT_EQ(store->getIntegerForKey("blob", 5), 5) << "a byte block is not a number";
}

TEST_F(UserDefaultTest, FlushWritesAndAMalformedStoreIsKept) {
    UserDefault::getInstance()->setIntegerForKey("a", 1);
    UserDefault::getInstance()->flush();
    std::string settings = _tmp / "data/gearfront/settings.xml";
    EXPECT_NE(TempDirectory::read(settings).find("key=\"a\""), std::string::npos);

    UserDefault::destroyInstance();
    // A truncated document: loading it must log the settings path and yield defaults, and with no
    // set in between, the file must stay byte for byte as it was.
    _tmp.write("data/gearfront/settings.xml", "<settings><entry");
    testing::internal::CaptureStdout();
    UserDefault* store = UserDefault::getInstance();
    EXPECT_NE(testing::internal::GetCapturedStdout().find(settings), std::string::npos);
    EXPECT_EQ(store->getIntegerForKey("a", 9), 9);
    UserDefault::destroyInstance();
    EXPECT_EQ(TempDirectory::read(settings), "<settings><entry")
        << "an unchanged store does not overwrite it";
}

TEST_F(UserDefaultTest, LegacyValueMigratesOnFirstRead) {
    // volume migrates on its first read; other is never asked for, so it must stay in the legacy
    // file.
    writeLegacy("<volume>0.5</volume><other>x</other>");
    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(store->getLegacyPath(), legacyPath());
    EXPECT_EQ(store->getFloatForKey("volume", 1.0f), 0.5f);
    EXPECT_EQ(legacyText().find("volume"), std::string::npos) << "the entry leaves the legacy file";
    EXPECT_NE(legacyText().find("<other>x</other>"), std::string::npos) << "other entries stay";
    EXPECT_NE(TempDirectory::read(store->getSettingsPath()).find("volume"), std::string::npos)
        << "the migrated value is on disk before it leaves the legacy file";

    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getFloatForKey("volume", 1.0f), 0.5f);
}

TEST_F(UserDefaultTest, LegacyConversions) {
    // One entry per conversion rule: bools match only the exact text true, integers take the
    // leading digits of 42abc, text keeps its spaces, and an empty element counts as absent.
    writeLegacy(
        "<caps>TRUE</caps><digit>1</digit><yes>true</yes><n>42abc</n><d>2.5</d><s> text </s><empty/>");
    UserDefault* store = UserDefault::getInstance();
    EXPECT_FALSE(store->getBoolForKey("caps", true)) << "only the exact text true is true";
    EXPECT_FALSE(store->getBoolForKey("digit", true));
    EXPECT_TRUE(store->getBoolForKey("yes", false));
    EXPECT_EQ(store->getIntegerForKey("n"), 42);
    EXPECT_EQ(store->getDoubleForKey("d"), 2.5);
    EXPECT_EQ(store->getStringForKey("s"), " text ");
    EXPECT_EQ(store->getIntegerForKey("empty", 8), 8) << "an entry without text gives the default";
    EXPECT_TRUE(fs::exists(legacyPath()));
    // Reading any key, even one not in the file, checks the legacy file again and deletes it now
    // that its root has no children.
    store->getIntegerForKey("anything");
    EXPECT_FALSE(fs::exists(legacyPath())) << "the last entry gone, the next access deletes the file";
}

TEST_F(UserDefaultTest, SetRemovesTheLegacyEntry) {
    writeLegacy("<score>5</score><keep>1</keep>");
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("score", 9);
    EXPECT_EQ(legacyText().find("score"), std::string::npos);
    EXPECT_EQ(store->getIntegerForKey("score"), 9) << "the old value cannot come back";
}

TEST_F(UserDefaultTest, EmptyOrBrokenLegacyFile) {
    // No destroyInstance between the three steps: the test relies on each access reading the
    // legacy file anew, so rewriting it takes effect in the same instance.
    writeLegacy("");
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("any", 3), 3);
    EXPECT_FALSE(fs::exists(legacyPath())) << "an empty root deletes the file";

    _tmp.write("cache/gearfront/UserDefault.xml", "not xml at all");
    testing::internal::CaptureStdout();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("any", 4), 4);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("read root node error"), std::string::npos);

    _tmp.write("cache/gearfront/UserDefault.xml", "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("any", 5), 5);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("can not read xml file"), std::string::npos);
}

TEST_F(UserDefaultTest, LegacyDataIsBase64) {
    // QUJD must decode to the three bytes ABC; Q= cannot be decoded, so its read gives a null Data
    // and a log line, captured only to keep the output quiet.
    writeLegacy("<blob>QUJD</blob><bad>Q=</bad>");
    UserDefault* store = UserDefault::getInstance();
    Data blob = store->getDataForKey("blob");
    ASSERT_EQ(blob.getSize(), 3);
    EXPECT_EQ(std::memcmp(blob.getBytes(), "ABC", 3), 0);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(store->getDataForKey("bad").isNull());
    testing::internal::GetCapturedStdout();
    EXPECT_NE(legacyText().find("<bad>Q=</bad>"), std::string::npos) << "undecodable data stays in the file";
}

TEST_F(UserDefaultTest, AStaleLegacyEntryNeverComesBack) {
    writeLegacy("<volume>0.5</volume>");
    UserDefault* store = UserDefault::getInstance();
    std::string caches = _tmp / "cache/gearfront";
    // With the cache directory read-only, the thread below cannot rewrite the legacy file, so the
    // stale 0.5 stays on disk.
    fs::permissions(caches, kReadOnly);
    float afterSet = 0.0f;
    float afterRestart = 0.0f;
    testing::internal::CaptureStdout();
    withoutPermissionOverride([&] {
        store->setFloatForKey("volume", 0.8f);
        afterSet = store->getFloatForKey("volume");
        UserDefault::destroyInstance();
        afterRestart = UserDefault::getInstance()->getFloatForKey("volume");
    });
    std::string logged = testing::internal::GetCapturedStdout();
    fs::permissions(caches, fs::perms::owner_all);
    // An ASSERT rather than an EXPECT: had the legacy file been rewritten anyway, the checks below
    // would prove nothing.
    ASSERT_NE(legacyText().find("<volume>0.5</volume>"), std::string::npos)
        << "the legacy file could not be rewritten";
    EXPECT_NE(logged.find(legacyPath()), std::string::npos) << logged;
    EXPECT_EQ(afterSet, 0.8f) << "the store's value is the newer one";
    EXPECT_EQ(afterRestart, 0.8f);

    // With the directory writable again, this access removes the stale entry while still returning
    // the newer 0.8.
    EXPECT_EQ(UserDefault::getInstance()->getFloatForKey("volume"), 0.8f);
    EXPECT_EQ(legacyText().find("volume"), std::string::npos)
        << "once the file can be rewritten, the stale entry leaves";
}

TEST_F(UserDefaultTest, LegacyEntryStaysUntilTheStoreIsOnDisk) {
    writeLegacy("<volume>0.5</volume>");
    UserDefault* store = UserDefault::getInstance();
    std::string data = _tmp / "data/gearfront";
    // Now the settings directory is read-only, so the migrated value cannot be saved and the
    // legacy entry must remain.
    fs::permissions(data, kReadOnly);
    float migrated = 0.0f;
    testing::internal::CaptureStdout();
    withoutPermissionOverride([&] { migrated = store->getFloatForKey("volume", 1.0f); });
    testing::internal::GetCapturedStdout();
    fs::permissions(data, fs::perms::owner_all);
    ASSERT_FALSE(fs::exists(store->getSettingsPath())) << "the store could not be written";
    EXPECT_EQ(migrated, 0.5f);
    EXPECT_NE(legacyText().find("<volume>0.5</volume>"), std::string::npos)
        << "the value may leave the legacy file only once it is safe elsewhere";

    UserDefault::destroyInstance();
    // Once permissions are back, a new instance still reads 0.5, and by then the legacy entry is
    // gone.
    EXPECT_EQ(UserDefault::getInstance()->getFloatForKey("volume", 1.0f), 0.5f);
    EXPECT_EQ(legacyText().find("volume"), std::string::npos);
}

TEST_F(UserDefaultTest, ATextReadsTheSameBeforeAndAfterARestart) {
    struct Row {
        const char* key;
        std::string value;
        std::string kept;
    };
    // A text is cut at its first NUL, with a log line for the nul key, so ab\0cd keeps ab and a
    // leading NUL leaves an empty text; other control characters must survive writing and reading
    // back.
    const Row rows[] = {
        {"nul", std::string("ab\0cd", 5), "ab"},
        {"leading nul", std::string("\0x", 2), ""},
        {"controls", "\x01\t\x1f", "\x01\t\x1f"},
    };
    UserDefault* store = UserDefault::getInstance();
    testing::internal::CaptureStdout();
    for (const Row& row : rows)
        store->setStringForKey(row.key, row.value);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("'nul' holds a NUL"), std::string::npos);
    for (const Row& row : rows)
        EXPECT_EQ(store->getStringForKey(row.key), row.kept) << row.key << ", in the same run";
    UserDefault::destroyInstance();
    store = UserDefault::getInstance();
    for (const Row& row : rows)
        EXPECT_EQ(store->getStringForKey(row.key), row.kept) << row.key << ", after a restart";
}

TEST_F(UserDefaultTest, LoadingRemovesWhatAnInterruptedSaveLeft) {
    // A leftover named like a temporary save beside settings.xml; any access that loads the store
    // must delete it.
    const std::string leftover = _tmp.write("data/gearfront/settings.xml.tmp.k1ll3d", "<settings><entr");
    UserDefault::getInstance()->getIntegerForKey("a");
    EXPECT_FALSE(fs::exists(leftover)) << "the store never reads it, and the folder must not grow";
}
