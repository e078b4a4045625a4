// The save file against kills, damaged files and leftovers: what the player
// has saved is never lost, and a file the game cannot read is never
// overwritten.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Classes/support/UserData.h"
#include "tests/Classes/SaveFileFixture.h"

using testsupport::TempDirectory;
namespace fs = std::filesystem;

namespace {

class UserDataDurabilityTest : public testsupport::SaveFileFixture {
protected:
    std::string aside(int n) const { return savePath() + ".corrupt-" + std::to_string(n); }

    int countLines(const std::string& text, const std::string& part) const {
        int count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
};

struct Damage {
    const char* name;
    const char* bytes;  // null: a directory at the path
    std::size_t size;
};

const char kJunk[] = "\x00\xff\xfe<\x01root\x80\x7f";
const char kBelowAKey[] = "<root><level_passed value=\"9\"><level value=\"1\"/></level_passed></root>";
const Damage kDamages[] = {
    {"TruncatedXml", "<?xml version=\"1.0\"?>\n<root>\n\t<level_passed value=\"4\" />\n\t<hero_cur", 63},
    {"AnElementBelowAKey", kBelowAKey, sizeof kBelowAKey - 1},
    {"ZeroBytes", "", 0},
    {"BinaryJunk", kJunk, sizeof kJunk - 1},
    {"DirectoryAtThePath", nullptr, 0},
};

void damage(const TempDirectory& files, const Damage& d) {
    if (d.bytes) {
        files.write("xmlfile_pugi.xml", std::string(d.bytes, d.size));
    } else {
        files.write("xmlfile_pugi.xml/inside", "kept");
    }
}

bool keptUnchanged(const std::string& path, const Damage& d) {
    if (!d.bytes) return fs::is_directory(path) && TempDirectory::read(path + "/inside") == "kept";
    return fs::is_regular_file(path) && TempDirectory::read(path) == std::string(d.bytes, d.size);
}

TEST_F(UserDataDurabilityTest, ADamagedSaveIsKeptAsideAndTheGameGoesOnFromTheCheckpoint) {
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        for (bool withCheckpoint : {false, true}) {
            SCOPED_TRACE(withCheckpoint ? "with a checkpoint" : "without a checkpoint");
            fs::remove_all(files.path());
            fs::create_directories(files.path());
            save().open(savePath());
            if (withCheckpoint) {
                save().write("level_passed", 4);
                save().checkpoint();
            }
            // Damaged between two runs.
            fs::remove_all(savePath());
            damage(files, d);
            save().open(savePath());

            testing::internal::CaptureStdout();
            const int passed = save().level_getPassed();
            const std::string logged = testing::internal::GetCapturedStdout();
            EXPECT_EQ(passed, withCheckpoint ? 4 : 0) << "the last checkpoint, else defaults";
            EXPECT_EQ(countLines(logged, "UserData:"), 1) << logged;
            EXPECT_NE(logged.find(aside(1)), std::string::npos) << logged;
            EXPECT_TRUE(keptUnchanged(aside(1), d));

            save().write("hero_current", 2);
            EXPECT_EQ(onDisk("hero_current"), "2") << "a fresh, valid file";
            EXPECT_EQ(onDisk("level_passed"), withCheckpoint ? "4" : "<absent>");

            // Damaged behind the game's back: leaving the file checkpoints
            // the game's own state, not what the disk holds.
            fs::remove(savePath());
            files.write("xmlfile_pugi.xml", "<root><again");
            save().open(savePath());
            EXPECT_EQ(save().get("hero_current", 0), 2);
            EXPECT_TRUE(keptUnchanged(aside(1), d)) << "a second damage keeps the first copy";
            EXPECT_EQ(TempDirectory::read(aside(2)), "<root><again");
        }
    }
}

TEST_F(UserDataDurabilityTest, NestingBeyondTheKeysNeverGrowsTheFile) {
    save().write("level_passed", 4);
    save().checkpoint();
    std::string deep = "<root><hero_current value=\"1\"/>";
    for (int level = 0; level < 20000; ++level)
        deep += "<a>";
    for (int level = 0; level < 20000; ++level)
        deep += "</a>";
    files.write("xmlfile_pugi.xml", deep + "</root>");
    save().open(savePath());
    testing::internal::CaptureStdout();
    save().write("gamewincounter", 1);
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_NE(logged.find("holds elements below its keys"), std::string::npos) << logged;
    EXPECT_EQ(
        fileText(),
        "<?xml version=\"1.0\"?>\n<root>\n\t<level_passed value=\"4\" />\n\t<gamewincounter value=\"1\" "
        "/>\n</root>\n")
        << "the checkpoint's keys and the one written: one line each, whatever was read";
    EXPECT_EQ(TempDirectory::read(aside(1)), deep + "</root>");
}

TEST_F(UserDataDurabilityTest, ASaveInTheWritersFormRoundTripsByteForByte) {
    const std::string shipped =
        "<?xml version=\"1.0\"?>\n<root>\n\t<level_passed value=\"3\" />\n\t<hero_current value=\"1\" />\n"
        "\t<score_timer value=\"2026-12-14 &amp; &lt;later> &quot;x&quot;\" />\n\t<usetutorial "
        "/>\n</root>\n";
    files.write("xmlfile_pugi.xml", shipped);
    save().open(savePath());
    // Changed and back within a frame: the frame's snapshot is written.
    save().write("level_passed", 4);
    save().write("level_passed", 3);
    EXPECT_EQ(fileText(), shipped);
    save().checkpoint();
    EXPECT_EQ(TempDirectory::read(savePath() + ".bak"), shipped);
}

TEST_F(UserDataDurabilityTest, ASaveThatCannotBeMovedAsideRefusesWrites) {
    // A file where a directory should be: nothing below it can be read or moved.
    files.write("not-a-directory", "x");
    save().open(files / "not-a-directory/xmlfile_pugi.xml");
    testing::internal::CaptureStdout();
    EXPECT_EQ(save().get("gold", 3), 3);
    save().write("gold", 10);
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_NE(logged.find("cannot be moved aside"), std::string::npos) << logged;
    EXPECT_NE(logged.find("[gold] not saved"), std::string::npos) << logged;
    EXPECT_FALSE(save().flush()) << "a writer that refuses says so";
    EXPECT_EQ(TempDirectory::read(files / "not-a-directory"), "x");
    save().open(savePath());
}

TEST_F(UserDataDurabilityTest, ACheckpointKeepsADurableCopy) {
    save().write("gold", 10);
    EXPECT_FALSE(fs::exists(savePath() + ".bak")) << "plain writes do not copy";
    save().checkpoint();
    EXPECT_EQ(TempDirectory::read(savePath() + ".bak"), TempDirectory::read(savePath()));

    save().write("gold", 20);
    const std::string other = files / "other.xml";
    save().open(other);
    EXPECT_NE(TempDirectory::read(savePath() + ".bak").find("\"20\""), std::string::npos)
        << "leaving a file with unsynced writes checkpoints it";
    EXPECT_FALSE(fs::exists(other + ".bak")) << "nothing written there yet";
    save().open(savePath());
}

TEST_F(UserDataDurabilityTest, AFileDamagedDuringTheRunNeverReplacesTheCheckpoint) {
    save().write("gold", 10);
    save().checkpoint();
    const std::string good = TempDirectory::read(savePath() + ".bak");
    files.write("xmlfile_pugi.xml", "<root><gol");
    save().checkpoint();
    EXPECT_EQ(TempDirectory::read(savePath() + ".bak"), good);
    EXPECT_EQ(save().get("gold", 0), 10) << "reads keep to the game's own state";
    save().open(savePath());
    EXPECT_EQ(save().get("gold", 0), 10) << "the next start recovers";
    EXPECT_EQ(TempDirectory::read(aside(1)), "<root><gol");
}

TEST_F(UserDataDurabilityTest, TemporariesOfAKilledWriteAreDeletedAtTheFirstAccessUnread) {
    // Killed while writing the file, or while refreshing its checkpoint copy.
    for (const char* name : {"xmlfile_pugi.xml.tmp.Kill3d", "xmlfile_pugi.xml.bak.tmp.Kill3d"}) {
        SCOPED_TRACE(name);
        save().write("gold", 10);
        const std::string left = files.write(name, "<root><gold value=\"99\"/></root>");
        save().open(savePath());
        EXPECT_EQ(save().get("gold", 0), 10);
        EXPECT_FALSE(fs::exists(left));
    }
}

TEST_F(UserDataDurabilityTest, ARelativePathIsTheFileBesideTheWorkingDirectory) {
    // Not where the game's data lies: a lookup among the data finds nothing.
    const std::string good = "<root><level_passed value=\"4\"/></root>";
    files.write("run/xmlfile_pugi.xml", good);
    const fs::path before = fs::current_path();
    fs::current_path(files / "run");
    testing::internal::CaptureStdout();
    save().open("xmlfile_pugi.xml");
    fs::current_path(before);
    const int passed = save().level_getPassed();
    save().write("hero_current", 2);
    const bool flushed = save().flush();
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_EQ(passed, 4);
    EXPECT_TRUE(flushed);
    EXPECT_EQ(logged.find("UserData:"), std::string::npos) << logged;
    EXPECT_TRUE(fs::equivalent(save().path(), files / "run/xmlfile_pugi.xml")) << save().path();
    EXPECT_NE(TempDirectory::read(files / "run/xmlfile_pugi.xml").find("hero_current"), std::string::npos);
    EXPECT_FALSE(fs::exists(files / "run/xmlfile_pugi.xml.corrupt-1"));
    save().open(savePath());
}

// The step the file holds now, -1 when it holds none or cannot be read.
int stepOnFile(const std::string& path) {
    pugi::xml_document document;
    if (!document.load_file(path.c_str())) return -1;
    return document.child("root").child("step").attribute("value").as_int(-1);
}

// What a kill can lose is what the writer has not finished, and under load
// that is a matter of time, not of frames: the frames go on at their pace
// while the writer waits for the processor and the disk. The figure is
// recorded; the test holds that the file only moves forward, catches up,
// and never falls behind by more than a few seconds.
TEST_F(UserDataDurabilityTest, UnderHeavyLoadTheFileFallsBehindByTimeAndCatchesUp) {
    using Clock = std::chrono::steady_clock;
    constexpr int kFrames = 180;
    constexpr auto kFramePeriod = std::chrono::microseconds(16667);
    // Every core busy twice over, beside whatever else the machine runs.
    std::atomic<bool> loaded{true};
    std::vector<std::thread> load;
    for (unsigned i = 0; i < 2 * std::max(1u, std::thread::hardware_concurrency()); ++i) {
        load.emplace_back([&loaded] {
            while (loaded.load(std::memory_order_relaxed)) {
            }
        });
    }
    std::vector<Clock::time_point> posted(kFrames);
    std::vector<Clock::time_point> seen(kFrames);
    std::atomic<int> lastPosted{-1};
    bool wentBack = false;
    // Late itself under the load: it can only make the lag look longer.
    std::thread watcher([&] {
        int onFile = -1;
        for (int next = 0; next < kFrames;) {
            const int step = std::min(stepOnFile(savePath()), lastPosted.load());
            wentBack = wentBack || step < onFile;
            onFile = std::max(onFile, step);
            const Clock::time_point now = Clock::now();
            for (; next <= step; ++next)
                seen[static_cast<std::size_t>(next)] = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    Clock::time_point frameStart = Clock::now();
    for (int step = 0; step < kFrames; ++step) {
        save().write("score_timer", std::to_string(step % 60) + "-1-2-3");
        save().write("key" + std::to_string(step % 200), step);
        save().write("step", step);
        posted[static_cast<std::size_t>(step)] = Clock::now();
        lastPosted = step;
        save().endFrame();
        frameStart += kFramePeriod;
        std::this_thread::sleep_until(frameStart);
    }
    EXPECT_TRUE(save().flush());
    watcher.join();
    loaded = false;
    for (std::thread& thread : load)
        thread.join();
    Clock::duration worst{};
    for (std::size_t i = 0; i < posted.size(); ++i)
        worst = std::max(worst, seen[i] - posted[i]);
    const double worstSeconds = std::chrono::duration<double>(worst).count();
    RecordProperty("worst_lag_ms", static_cast<int>(worstSeconds * 1000));
    std::printf("worst lag of a frame's writes under load: %.3f s\n", worstSeconds);
    EXPECT_FALSE(wentBack) << "the file never goes back";
    EXPECT_EQ(stepOnFile(savePath()), kFrames - 1) << "and ends at the newest frame";
    EXPECT_LT(worstSeconds, 10.0) << "a writer that stalls";
}

// Each frame writes a fuel stamp, a counter and one key of a ring of 200,
// and ends; every eighth frame is flushed and reported through the pipe.
// The first frame's end starts this process's own writer thread.
[[noreturn]] void playFramesForever(engine::UserData& save, int reportFd) {
    for (int step = save.get("step", -1) + 1;; ++step) {
        save.write("score_timer", std::to_string(step % 60) + "-1-2-3");
        save.write("key" + std::to_string(step % 200), step);
        save.write("step", step);
        save.endFrame();
        if (step % 8 != 0) continue;
        if (!save.flush()) ::_exit(1);
        if (::write(reportFd, &step, sizeof step) != sizeof step) ::_exit(1);
    }
}

// The file holds the state at the end of one frame of the sequence above,
// whole, never older than a flushed frame or an earlier kill's file; returns
// the frame's step.
int expectWholeFrame(const std::string& path, int flushedStep, int earlierStep) {
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(path.c_str())) << "the file always parses";
    const pugi::xml_node root = document.child("root");
    const int step = root.child("step").attribute("value").as_int(-1);
    EXPECT_GE(step, flushedStep) << "a flushed write is never lost";
    EXPECT_GE(step, earlierStep) << "the file never goes back";
    EXPECT_EQ(root.child("score_timer").attribute("value").as_string(), std::to_string(step % 60) + "-1-2-3")
        << "at step " << step;
    for (int s = std::max(0, step - 199); s <= step; ++s) {
        const int value = root.child(("key" + std::to_string(s % 200)).c_str()).attribute("value").as_int(-1);
        if (value != s) {
            ADD_FAILURE() << "key" << s % 200 << " holds " << value << ", not " << s << ", at step " << step;
            break;
        }
    }
    return step;
}

TEST_F(UserDataDurabilityTest, AKillAtAnyInstantLeavesTheLastFinishedFrameWhole) {
    // A forked child has only the thread that forked: this process must
    // hold no writer thread the child would believe it has (opening the file
    // ends it). Each child starts its own at its first frame's end.
    save().open(savePath());
    std::mt19937 random(18);
    std::uniform_int_distribution<int> delayUs(0, 6000);
    int flushed = -1;
    int onFile = -1;
    for (int kill = 0; kill < 300; ++kill) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            playFramesForever(save(), pipeFds[1]);
        }
        ::close(pipeFds[1]);
        // The kill lands at a random instant of the writing, not of the
        // child's start: a forked sanitized process can take longer than the
        // whole window before its first flush returns.
        int step = 0;
        if (::read(pipeFds[0], &step, sizeof step) == sizeof step) flushed = step;
        ::usleep(static_cast<useconds_t>(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ran until killed";
        while (::read(pipeFds[0], &step, sizeof step) == sizeof step)
            flushed = step;
        ::close(pipeFds[0]);
        onFile = expectWholeFrame(savePath(), flushed, onFile);
        if (HasFailure()) break;
    }
    EXPECT_GT(flushed, 50) << "the children got far enough to be killed mid-write";
    save().open(savePath());
    save().get("step", 0);
    for (const auto& entry : fs::directory_iterator(files.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
}

}  // namespace
