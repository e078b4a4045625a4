/*
 * Tests the Linux FileUtils singleton against files made in a temporary directory. The fixture
 * points FileUtilsLinux's resource root at a fresh res/ folder before fetching the instance, so
 * relative names in every test resolve there and expected paths are built as _root plus a name.
 * The tests cover search-path and resolution-order normalisation, name lookup with its cache and
 * alias dictionary, the precedence of resource-root sources, writable and caches paths, whole-file
 * and zip reads, directory and file operations, and plist writing. Tests that change environment
 * variables or the working directory put them back before their checks, and some destroy the
 * instance and fetch it again so that it re-resolves its root.
 */
#include <gtest/gtest.h>

#include <minizip/zip.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/linux/FileUtilsLinux.h"
#include "tests/support/TempDirectory.h"

using namespace engine;
using testsupport::TempDirectory;
namespace fs = std::filesystem;

namespace {

class FileUtilsTest : public testing::Test {
protected:
    void SetUp() override {
        // The root keeps its trailing slash, so appending a relative name to it gives a full path
        // directly.
        _root = _tmp / "res/";
        fs::create_directories(_root);
        // Set before getInstance() so that the instance handed to the test resolves names under
        // this root.
        FileUtilsLinux::setResourceRoot(_root);
        _files = FileUtils::getInstance();
        ASSERT_NE(_files, nullptr);
    }

    TempDirectory _tmp;
    std::string _root;
    FileUtils* _files = nullptr;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(FileUtilsTest, SearchListsAreNormalised) {
    // The empty entry stands for the resource root itself.
    EXPECT_EQ(_files->getSearchPaths(), Strings{""}) << "unconfigured, only the resource root is searched";
    _files->setSearchPaths({"a", "b/"});
    // Each entry gets a trailing slash, and the root entry "" is appended last when it was not
    // listed.
    EXPECT_EQ(_files->getSearchPaths(), (Strings{"a/", "b/", ""}));
    _files->setSearchPaths({"a", "", "b"});
    // An explicit "" keeps its place in the list: here b/ is searched after the root.
    EXPECT_EQ(_files->getSearchPaths(), (Strings{"a/", "", "b/"})) << "a listed root is not added twice";

    _files->setSearchResolutionsOrder({"hd"});
    EXPECT_EQ(_files->getSearchResolutionsOrder(), (Strings{"hd/", ""}));
    // Passing true puts the new resolution first, ahead of hd/ and the root.
    _files->addSearchResolutionsOrder("sd", true);
    EXPECT_EQ(_files->getSearchResolutionsOrder(), (Strings{"sd/", "hd/", ""}));
}

TEST_F(FileUtilsTest, LookupOrderCacheAndMisses) {
    // The same name exists at the root, under the hd search path and under a big resolution
    // folder, so each lookup shows which rule won.
    _tmp.write("res/fonts/a.fnt", "root");
    _tmp.write("res/hd/fonts/a.fnt", "hd search path");
    _tmp.write("res/fonts/big/a.fnt", "resolution dir");

    EXPECT_EQ(_files->fullPathForFilename(""), "");
    EXPECT_EQ(_files->fullPathForFilename("/no/such/file"), "/no/such/file")
        << "absolute names pass unchanged";
    EXPECT_EQ(_files->fullPathForFilename("fonts/missing.fnt"), "") << "a missing name gives the empty text";
    EXPECT_FALSE(_files->isFileExist("fonts/missing.fnt"));
    EXPECT_FALSE(_files->isFileExist("fonts")) << "a directory is not a file";

    _files->setSearchPaths({"hd"});
    // A search path is tried before the root, so hd/fonts/a.fnt wins over fonts/a.fnt.
    EXPECT_EQ(_files->fullPathForFilename("fonts/a.fnt"), _root + "hd/fonts/a.fnt");
    _files->setSearchPaths({});
    EXPECT_EQ(_files->fullPathForFilename("fonts/a.fnt"), _root + "fonts/a.fnt");

    _files->addSearchResolutionsOrder("big", true);
    // fonts/a.fnt was resolved to the root copy just above, and that cached answer still comes
    // back after a new resolution is added.
    EXPECT_EQ(_files->fullPathForFilename("fonts/a.fnt"), _root + "fonts/a.fnt")
        << "a cached hit survives addSearchResolutionsOrder";
    _files->purgeCachedEntries();
    // After the purge the resolution folder sits between the name's directory and its file name:
    // fonts/ + big/ + a.fnt.
    EXPECT_EQ(_files->fullPathForFilename("fonts/a.fnt"), _root + "fonts/big/a.fnt");

    // The dictionary turns alias.fnt into fonts/a.fnt before any search, so the alias counts as an
    // existing file.
    _files->setFilenameLookupDictionary({{"alias.fnt", Value("fonts/a.fnt")}});
    EXPECT_TRUE(_files->isFileExist("alias.fnt"));
    // The result is the directory part of the second argument, /x/y/, followed by the aliased
    // name, and no search is made.
    EXPECT_EQ(_files->fullPathFromRelativeFile("alias.fnt", "/x/y/z.plist"), "/x/y/fonts/a.fnt");

    EXPECT_TRUE(_files->isDirectoryExist("fonts"));
    EXPECT_FALSE(_files->isDirectoryExist("nothing"));
}

TEST_F(FileUtilsTest, ResourceRootSourcesInPrecedence) {
    // Written without a trailing slash; the root read back from the environment has one appended.
    std::string envRoot = _tmp / "env";
    fs::create_directories(envRoot);
    _tmp.write("env/only-env.txt", "e");
    ::setenv("GEARFRONT_ASSETS", envRoot.c_str(), 1);

    FileUtilsLinux::setResourceRoot(_root);
    auto* linux = static_cast<FileUtilsLinux*>(FileUtils::getInstance());
    EXPECT_EQ(linux->getResourceRoot(), _root) << "the program's option comes first";

    // With the program's option cleared, the next source in precedence, the environment variable,
    // supplies the root.
    FileUtilsLinux::setResourceRoot("");
    EXPECT_EQ(linux->getResourceRoot(), envRoot + "/") << "then $GEARFRONT_ASSETS";
    EXPECT_EQ(linux->fullPathForFilename("only-env.txt"), envRoot + "/only-env.txt");

    ::unsetenv("GEARFRONT_ASSETS");
    // Recreating the instance after unsetting the variable leaves only the last fallback, a path
    // ending in assets/.
    FileUtils::destroyInstance();
    linux = static_cast<FileUtilsLinux*>(FileUtils::getInstance());
    const std::string& fallback = linux->getResourceRoot();
    ASSERT_GE(fallback.size(), 7u);
    EXPECT_EQ(fallback.substr(fallback.size() - 7), "assets/") << "then an assets/ directory";
}

// A relative root is resolved against the working directory, so with the working directory set to
// _tmp both the option "res" and the variable "res" must give the same absolute _root.
TEST_F(FileUtilsTest, RelativeResourceRootIsAnchoredToTheCurrentDirectory) {
    _tmp.write("res/x.plist", "<plist><dict><key>k</key><string>v</string></dict></plist>");
    std::string cwd = fs::current_path();
    fs::current_path(_tmp.path());
    FileUtilsLinux::setResourceRoot("res");
    std::string viaOption = _files->fullPathForFilename("x.plist");
    ValueMap map = _files->getValueMapFromFile("x.plist");
    // Cleared so that the recreated instance takes its root from the environment variable set
    // next.
    FileUtilsLinux::setResourceRoot("");
    ::setenv("GEARFRONT_ASSETS", "res", 1);
    FileUtils::destroyInstance();
    _files = FileUtils::getInstance();
    std::string viaEnvironment = _files->fullPathForFilename("x.plist");
    ::unsetenv("GEARFRONT_ASSETS");
    // Restored before any check runs.
    fs::current_path(cwd);

    EXPECT_EQ(viaOption, _root + "x.plist");
    EXPECT_EQ(viaEnvironment, _root + "x.plist");
    // getValueMapFromFile gets a bare name here, and its content comes back intact.
    EXPECT_EQ(map["k"].asString(), "v") << "a found path is read as it is, not searched for again";
}

TEST_F(FileUtilsTest, WritableAndCachesPathsFollowXdg) {
    // The expected data and cache paths lie under the temporary directory and end in a gearfront/
    // folder; the data folder exists once the path has been asked for.
    EXPECT_EQ(_files->getWritablePath(), _tmp / "data/gearfront/");
    EXPECT_TRUE(fs::is_directory(_tmp / "data/gearfront")) << "created on first use";
    EXPECT_EQ(_files->getCachesPath(), _tmp / "cache/gearfront/");

    ::setenv("XDG_DATA_HOME", "relative/dir", 1);
    const char* savedHome = std::getenv("HOME");
    // HOME may be unset, in which case it is put back as the empty text.
    std::string previousHome = savedHome != nullptr ? savedHome : "";
    std::string home = _tmp / "home";
    ::setenv("HOME", home.c_str(), 1);
    // A relative XDG_DATA_HOME is ignored, and the path falls back to
    // $HOME/.local/share/gearfront/.
    EXPECT_EQ(_files->getWritablePath(), home + "/.local/share/gearfront/")
        << "relative XDG values are ignored";
    ::setenv("HOME", previousHome.c_str(), 1);

    _files->setWritablePath("/elsewhere/");
    EXPECT_EQ(_files->getWritablePath(), "/elsewhere/");
    // A trailing slash is added if missing.
    _files->setWritablePath("/elsewhere");
    EXPECT_EQ(_files->getWritablePath(), "/elsewhere/") << "callers append file names to it";
}

TEST_F(FileUtilsTest, WholeFileReads) {
    // Seven bytes with a NUL in the middle, so text reads and byte reads can be told apart.
    _tmp.write("res/nul.txt", std::string("abc\0def", 7));
    _tmp.write("res/empty.txt", "");
    fs::create_directories(_tmp / "res/dir.txt");

    EXPECT_EQ(_files->getStringFromFile("nul.txt"), "abc") << "text stops at a NUL byte";
    Data bytes = _files->getDataFromFile("nul.txt");
    ASSERT_EQ(bytes.getSize(), 7);
    EXPECT_EQ(std::memcmp(bytes.getBytes(), "abc\0def", 7), 0);

    // Data treats an empty file the same as a missing one: null, not zero-sized.
    EXPECT_TRUE(_files->getDataFromFile("empty.txt").isNull());
    EXPECT_TRUE(_files->getDataFromFile("missing.txt").isNull());
    EXPECT_EQ(_files->getStringFromFile(""), "");

    testing::internal::CaptureStdout();
    Data dir = _files->getDataFromFile(_tmp / "res/dir.txt");
    std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(dir.isNull()) << "a directory opens on Linux but is not read";
    EXPECT_NE(logged.find("not a regular file"), std::string::npos) << logged;

    std::int64_t size = -1;
    // getFileData hands back a malloc-style buffer that the caller frees with std::free; unlike
    // Data, an empty file yields a non-null buffer and size 0.
    unsigned char* raw = _files->getFileData("nul.txt", "rb", &size);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(size, 7);
    std::free(raw);
    size = -1;
    raw = _files->getFileData("empty.txt", "rb", &size);
    EXPECT_NE(raw, nullptr) << "an empty file is read, not missed";
    EXPECT_EQ(size, 0);
    std::free(raw);
    EXPECT_EQ(_files->getFileData("missing.txt", "rb", &size), nullptr);
    // A miss still writes size, setting it to 0 from the -1 left by the previous read.
    EXPECT_EQ(size, 0);

    EXPECT_EQ(_files->getFileSize("nul.txt"), 7);
    EXPECT_EQ(_files->getFileSize("unknown.txt"), 0) << "an unknown relative name";
    // A relative name that is not found reports 0, while an absolute path that does not exist
    // reports -1.
    EXPECT_EQ(_files->getFileSize(_tmp / "missing-absolute"), -1) << "a missing absolute path";
}

// Only a dictionary whose metadata version is 1 is applied; version 2 leaves the alias unresolved.
TEST_F(FileUtilsTest, LookupDictionaryOnlyVersionOne) {
    _tmp.write("res/real.png", "x");
    // Builds a lookup plist whose filenames dictionary maps alias.png to real.png, with the given
    // metadata version.
    auto lookupFile = [](int version) {
        return "<plist><dict><key>metadata</key><dict><key>version</key><integer>" + std::to_string(version) +
               "</integer></dict><key>filenames</key><dict><key>alias.png</key><string>real.png</string>"
               "</dict></dict></plist>";
    };
    _tmp.write("res/lookup2.plist", lookupFile(2));
    _tmp.write("res/lookup1.plist", lookupFile(1));

    _files->loadFilenameLookupDictionaryFromFile("lookup2.plist");
    EXPECT_EQ(_files->fullPathForFilename("alias.png"), "") << "a version-2 dictionary is ignored";
    _files->loadFilenameLookupDictionaryFromFile("lookup1.plist");
    EXPECT_EQ(_files->fullPathForFilename("alias.png"), _root + "real.png");
}

TEST_F(FileUtilsTest, DirectoriesAndFiles) {
    std::string twoLevels = _tmp / "new/levels/";
    EXPECT_TRUE(_files->createDirectory(twoLevels));
    EXPECT_TRUE(fs::is_directory(twoLevels));
    // Creating a directory that already exists counts as success.
    EXPECT_TRUE(_files->createDirectory(twoLevels)) << "an existing directory is fine";

    std::string blocker = _tmp.write("plainfile", "x");
    EXPECT_FALSE(_files->createDirectory(blocker)) << "an existing file is not a directory";

    std::string cwd = fs::current_path();
    fs::current_path(_tmp.path());
    // A bare name is relative to the working directory, so the working directory is moved to _tmp
    // and restored before the checks.
    bool created = _files->createDirectory("barename");
    fs::current_path(cwd);
    EXPECT_TRUE(created);
    EXPECT_TRUE(fs::is_directory(_tmp / "barename")) << "a bare name is created, not just reported";

    _tmp.write("new/levels/deep/file.txt", "x");
    // Without the trailing slash removeDirectory returns false and the tree stays in place; with
    // it the whole tree goes.
    EXPECT_FALSE(_files->removeDirectory(_tmp / "new")) << "without a trailing / nothing is removed";
    EXPECT_TRUE(fs::exists(_tmp / "new/levels/deep/file.txt"));
    EXPECT_TRUE(_files->removeDirectory(_tmp / "new/"));
    EXPECT_FALSE(fs::exists(_tmp / "new"));

    _tmp.write("target/keep.txt", "x");
    // link is a symlink at the top level; holder is a real directory whose inner entry is a
    // symlink to the same target.
    fs::create_directory_symlink(_tmp / "target", _tmp / "link");
    fs::create_directory(_tmp / "holder");
    fs::create_directory_symlink(_tmp / "target", _tmp / "holder/inner");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(_files->removeDirectory(_tmp / "link/")) << "a link at the top is refused";
    // The refusal also holds when the path ends in two slashes.
    EXPECT_FALSE(_files->removeDirectory(_tmp / "link//"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("symbolic link"), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(_tmp / "link"));
    // Removing holder deletes inner as a link only, so target/keep.txt remains.
    EXPECT_TRUE(_files->removeDirectory(_tmp / "holder/"));
    EXPECT_FALSE(fs::exists(_tmp / "holder")) << "a link inside goes, as a link";
    EXPECT_TRUE(fs::exists(_tmp / "target/keep.txt")) << "no link's target loses its contents";

    std::string dir = _tmp / "";
    _tmp.write("old.txt", "x");
    // renameFile joins the directory with each name; the second rename fails because old.txt no
    // longer exists.
    EXPECT_TRUE(_files->renameFile(dir, "old.txt", "new.txt"));
    EXPECT_TRUE(fs::exists(dir + "new.txt"));
    EXPECT_FALSE(_files->renameFile(dir, "old.txt", "again.txt"));
    EXPECT_TRUE(_files->removeFile(dir + "new.txt"));
    // Removing the same file a second time fails because it is already gone.
    EXPECT_FALSE(_files->removeFile(dir + "new.txt"));
}

TEST_F(FileUtilsTest, WriteToFileReportsTheRealOutcome) {
    // One int and one unsigned char entry; the byte value is not written, so only kept comes back.
    ValueMap map{{"kept", Value(1)}, {"dropped", Value(static_cast<unsigned char>(7))}};
    testing::internal::CaptureStdout();
    // A missing parent directory makes the write fail, and the log names the target path.
    EXPECT_FALSE(_files->writeToFile(map, _tmp / "missing-dir/out.plist"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("missing-dir/out.plist"), std::string::npos);

    std::string path = _tmp / "out.plist";
    ASSERT_TRUE(_files->writeToFile(map, path));
    ValueMap back = _files->getValueMapFromFile(path);
    EXPECT_EQ(back.size(), 1u) << "a byte value is left out";
    EXPECT_EQ(back.at("kept").asInt(), 1);
    // The write leaves nothing in the directory whose name contains .tmp., whatever it uses while
    // writing.
    for (const auto& entry : fs::directory_iterator(_tmp.path())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos)
            << "no temporary left over";
    }
}

namespace {

// Builds a zip with one entry per (name, content) pair; stored uncompressed
// when `stored`, so a test can find and damage the content in the archive.
void makeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
             bool stored) {
    // APPEND_STATUS_CREATE makes a new archive at path.
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, content] : entries) {
        zip_fileinfo info{};
        // Method and level 0 store the bytes as they are, which lets the caller find the payload
        // text inside the archive.
        ASSERT_EQ(zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      stored ? 0 : Z_DEFLATED, stored ? 0 : Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

}  // namespace

TEST_F(FileUtilsTest, ZipEntries) {
    std::string zipPath = _tmp / "pack.zip";
    // 5000 identical bytes deflate well, so this read goes through decompression.
    std::string content(5000, 'z');
    makeZip(zipPath, {{"dir/Entry.txt", content}, {"plain.txt", "PAYLOAD-TO-DAMAGE"}}, false);

    std::int64_t size = -1;
    unsigned char* bytes = _files->getFileDataFromZip(zipPath, "dir/Entry.txt", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(size)), content);
    std::free(bytes);

    // Lower-case entry does not match dir/Entry.txt; a failed read sets size to 0.
    EXPECT_EQ(_files->getFileDataFromZip(zipPath, "dir/entry.txt", &size), nullptr)
        << "names are case-sensitive";
    EXPECT_EQ(size, 0);
    EXPECT_EQ(_files->getFileDataFromZip(zipPath, "missing.txt", &size), nullptr);
    // A missing archive and an empty archive path both give null.
    EXPECT_EQ(_files->getFileDataFromZip(_tmp / "nozip.zip", "plain.txt", &size), nullptr);
    EXPECT_EQ(_files->getFileDataFromZip("", "plain.txt", &size), nullptr);

    std::string storedPath = _tmp / "stored.zip";
    // Stored, so PAYLOAD-TO-DAMAGE appears verbatim in the archive bytes.
    makeZip(storedPath, {{"plain.txt", "PAYLOAD-TO-DAMAGE"}}, true);
    std::string archive = TempDirectory::read(storedPath);
    std::size_t at = archive.find("PAYLOAD-TO-DAMAGE");
    ASSERT_NE(at, std::string::npos);
    // Changing one content byte while leaving the recorded CRC alone makes the checksum disagree
    // on the next read.
    archive[at] = 'Q';
    _tmp.write("stored.zip", archive);
    testing::internal::CaptureStdout();
    EXPECT_EQ(_files->getFileDataFromZip(storedPath, "plain.txt", &size), nullptr)
        << "a CRC mismatch is refused";
    EXPECT_NE(testing::internal::GetCapturedStdout().find("CRC"), std::string::npos);
}
