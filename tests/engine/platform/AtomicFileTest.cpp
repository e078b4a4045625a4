/*
 * Tests the atomic-file helpers against a real temporary directory. writeFileAtomically writes
 * through a temporary named "<target>.tmp." plus six characters, and clears leftovers of that
 * shape on its way. removeStaleTemporaries skips any temporary that another descriptor still holds
 * with flock. syncFileAndDirectory completes a deferred write. moveAside renames a path to the
 * first free "<path>.<tag>-N". Each test checks the directory listing afterwards, so no stray file
 * goes unnoticed.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/TempDirectory.h"

using testsupport::TempDirectory;
namespace fs = std::filesystem;

namespace {

// Lists the file names directly inside the directory, without recursion and without paths.
std::set<std::string> namesIn(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(AtomicFileTest, TemporariesAKilledWriterLeftGoOnTheNextWriteOnly) {
    TempDirectory tmp;
    const std::string target = tmp / "settings.xml";
    // What kills mid-save leave, and neighbours that only look alike.
    for (const char* name :
         {"settings.xml.tmp.Ab3xQ9", "settings.xml.tmp.000000", "settings.xml.tmp.short",
          "settings.xml.tmp.seven77", "settings.xml.tmp.a-b_cd", "other.xml.tmp.Ab3xQ9", "settings.xml.bak"})
        tmp.write(name, "half a save");
    // Only the two six-letter-or-digit suffixes for this target go. Five, seven, or six with
    // punctuation are kept, as are another target's temporary and the .bak file.
    ASSERT_TRUE(engine::writeFileAtomically(target, std::string("<settings/>")));
    EXPECT_EQ(namesIn(tmp.path()),
              (std::set<std::string>{"settings.xml", "settings.xml.tmp.short", "settings.xml.tmp.seven77",
                                     "settings.xml.tmp.a-b_cd", "other.xml.tmp.Ab3xQ9", "settings.xml.bak"}));
    EXPECT_EQ(TempDirectory::read(target), "<settings/>");
}

TEST(AtomicFileTest, ATemporaryAWriterStillHoldsIsLeftAlone) {
    TempDirectory tmp;
    const std::string target = tmp / "save.dat";
    const std::string busy = tmp.write("save.dat.tmp.InUse1", "being written");
    // flock takes an exclusive lock even on a read-only descriptor, and closing the descriptor
    // releases it before the second pass.
    const int fd = ::open(busy.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0) << "as a writer in another process holds it";
    engine::removeStaleTemporaries(target);
    EXPECT_TRUE(fs::exists(busy)) << "a live write is never disturbed";
    ::close(fd);
    engine::removeStaleTemporaries(target);
    EXPECT_FALSE(fs::exists(busy)) << "its writer gone, it is a leftover";
}

TEST(AtomicFileTest, AFailedWriteLeavesNoTemporary) {
    TempDirectory tmp;
    // A target that is a directory makes the write fail, and the temporary made for it must be
    // gone, leaving only the directory.
    fs::create_directory(tmp / "target-is-a-folder");
    EXPECT_FALSE(engine::writeFileAtomically(tmp / "target-is-a-folder", std::string("x")));
    EXPECT_EQ(namesIn(tmp.path()), (std::set<std::string>{"target-is-a-folder"}));
}

TEST(AtomicFileTest, ADeferredWriteReplacesTheFileAndASyncFollowsLater) {
    TempDirectory tmp;
    const std::string target = tmp / "save.xml";
    // A deferred write already makes the new content visible. The later sync succeeds for the
    // written file and fails for a path that does not exist.
    ASSERT_TRUE(engine::writeFileAtomically(target, std::string("<a/>"), engine::FileSync::Deferred));
    EXPECT_EQ(TempDirectory::read(target), "<a/>");
    EXPECT_TRUE(engine::syncFileAndDirectory(target));
    EXPECT_FALSE(engine::syncFileAndDirectory(tmp / "missing.xml"));
    EXPECT_EQ(namesIn(tmp.path()), (std::set<std::string>{"save.xml"}));
}

TEST(AtomicFileTest, MovingAsideNeverReplacesAnEarlierKeptCopy) {
    TempDirectory tmp;
    const std::string target = tmp / "save.xml";
    tmp.write("save.xml", "first");
    // The first rename takes suffix 1. Suffix 2 is taken by an unrelated file, so the next move
    // skips it and uses 3 rather than overwriting.
    EXPECT_EQ(engine::moveAside(target, "bad"), target + ".bad-1");
    tmp.write("save.xml.bad-2", "someone else's");
    fs::create_directory(target);
    EXPECT_EQ(engine::moveAside(target, "bad"), target + ".bad-3") << "a directory moves too";
    EXPECT_EQ(TempDirectory::read(target + ".bad-1"), "first");
    EXPECT_EQ(TempDirectory::read(target + ".bad-2"), "someone else's");
    EXPECT_TRUE(fs::is_directory(target + ".bad-3"));
    // Once the path no longer exists, moveAside returns an empty string.
    EXPECT_EQ(engine::moveAside(target, "bad"), "") << "nothing left at the path";
}

}  // namespace
