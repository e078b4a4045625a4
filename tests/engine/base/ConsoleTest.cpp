/*
 * Drives the debug console that the Director owns, one command line at a time, with replies
 * written to a pipe's write end and read back from its read end. Queries answer at once. Commands
 * that change engine state only queue work, which runs when tick() updates the scheduler. Tests
 * cover the command table, replies and usage errors, debug-log forwarding, uploads into the
 * writable directory and the scene-graph listing.
 */
#include "engine/base/Console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine/2d/Camera.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "tests/support/TempDirectory.h"

using namespace engine;

namespace {

// A console reached through the Director that built it; replies are read
// back from a pipe, as a client would read them from its socket.
class ConsoleTest : public testing::Test {
protected:
    void SetUp() override {
        // The pipe is non-blocking, so drain() stops at the first read that finds it empty instead
        // of waiting.
        ASSERT_EQ(::pipe2(_pipe, O_NONBLOCK), 0);
        director = Director::getInstance();
        console = director->getConsole();
        ASSERT_NE(console, nullptr);
    }
    void TearDown() override {
        director->end();
        director->mainLoop();
        ::close(_pipe[0]);
        if (_pipe[1] >= 0) ::close(_pipe[1]);
    }
    std::string run(const std::string& line) {
        console->runCommand(_pipe[1], line);
        return drain();
    }
    // Runs the work the commands handed to the main thread.
    std::string tick() {
        // A zero time step is used because only the queued work matters, not elapsed time.
        director->getScheduler()->update(0);
        return drain();
    }
    std::string drain() {
        std::string out;
        char buffer[4096];
        ssize_t n;
        // The loop ends when read returns 0 or -1, and on this non-blocking pipe an empty read
        // gives -1.
        while ((n = ::read(_pipe[0], buffer, sizeof(buffer))) > 0)
            out.append(buffer, std::size_t(n));
        return out;
    }

    // The writable path that the console reports and uploads into lies under this directory, at
    // data/gearfront/.
    testsupport::TempDirectory files;
    int _pipe[2] = {-1, -1};
    Director* director = nullptr;
    Console* console = nullptr;
};

}  // namespace

TEST_F(ConsoleTest, CommandTableHasEveryCommandWithItsHelp) {
    const std::pair<const char*, const char*> expected[] = {
        {"allocator", "Display allocator diagnostics for all allocators"},
        {"config", "Print the Configuration object"},
        {"debugmsg", "Whether or not to forward the debug messages on the console. Args: [on | off]"},
        {"director", "director commands, type -h or [director help] to list supported directives"},
        {"exit", "Close connection to the console"},
        {"fileutils", "Flush or print the FileUtils info. Args: [flush | ] "},
        {"fps", "Turn on / off the FPS. Args: [on | off] "},
        {"help", "Print this message"},
        {"projection", "Change or print the current projection. Args: [2d | 3d]"},
        {"resolution", "Change or print the window resolution. Args: [width height resolution_policy | ]"},
        {"scenegraph", "Print the scene graph"},
        {"texture", "Flush or print the TextureCache info. Args: [flush | ] "},
        {"touch", "simulate touch event via console, type -h or [touch help] to list supported directives"},
        {"upload", "upload file. Args: [filename base64_encoded_data]"},
        {"version", "print version string "},
    };
    const auto& commands = console->getCommands();
    // The table must hold exactly these commands, so a new command has to be added here with its
    // help text.
    ASSERT_EQ(commands.size(), std::size(expected));
    for (const auto& [name, help] : expected) {
        ASSERT_TRUE(commands.count(name)) << name;
        EXPECT_EQ(commands.at(name).help, help) << name;
    }
    const std::string listing = run("help");
    // The listing opens with a blank line before its heading, and each entry is a tab, the name, a
    // tab and the help text.
    EXPECT_EQ(listing.rfind("\nAvailable commands:\n", 0), 0u);
    EXPECT_NE(listing.find("\tversion\tprint version string \n"), std::string::npos);
}

TEST_F(ConsoleTest, RepliesToQueriesAndUnknownCommands) {
    EXPECT_EQ(run("version"), "engine 3.6\n");
    EXPECT_EQ(run("debugmsg"), "Debug message is: off\n");
    EXPECT_EQ(run("fps"), "FPS is: off\n");
    EXPECT_EQ(run("projection"), "Current projection: 3d\n");
    EXPECT_EQ(run("projection 4d"), "Unsupported argument: '4d'. Supported arguments: '2d' or '3d'\n");
    // Unlike the projection reply, this one has no trailing newline.
    EXPECT_EQ(run("fileutils bogus"),
              "Unsupported argument: 'bogus'. Supported arguments: 'flush' or nothing");
    // An unknown command returns false, and its reply still names the command.
    EXPECT_FALSE(console->runCommand(_pipe[1], "frobnicate"));
    EXPECT_NE(drain().find("frobnicate"), std::string::npos);
}

TEST_F(ConsoleTest, MainThreadWorkWaitsForTheNextTick) {
    // The reply is empty because the change is queued for the main thread, so the projection stays
    // 3D until tick() runs it.
    EXPECT_EQ(run("projection 2d"), "");
    EXPECT_EQ(director->getProjection(), Director::Projection::_3D) << "nothing changes off the main thread";
    tick();
    EXPECT_EQ(director->getProjection(), Director::Projection::_2D);

    run("fps on");
    tick();
    EXPECT_TRUE(director->isDisplayStats());

    EXPECT_EQ(run("fileutils"), "");
    // The fileutils report is produced by the queued work, so it arrives on tick() rather than in
    // the command's reply.
    const std::string report = tick();
    EXPECT_NE(report.find("\nSearch Paths:\n"), std::string::npos);
    EXPECT_NE(report.find("\nWriteble Path:\n" + files.path() + "/data/gearfront/"), std::string::npos);
    EXPECT_NE(report.find("\nFull Path Cache:\n"), std::string::npos);
}

TEST_F(ConsoleTest, ForwardsLoggedLinesOnlyWhileSwitchedOn) {
    testing::internal::CaptureStdout();
    log("before");
    run("debugmsg on");
    log("during %d", 1);
    run("debugmsg off");
    log("after");
    testing::internal::GetCapturedStdout();
    // Only the line logged between on and off is forwarded, with a newline added.
    EXPECT_EQ(console->takeDebugStrings(), std::vector<std::string>{"during 1\n"});
}

TEST_F(ConsoleTest, UploadWritesOnlyPlainNamesInsideTheWritableDirectory) {
    // QUJD decodes to the three bytes ABC, which are written under the writable path.
    EXPECT_EQ(run("upload notes.txt QUJD"), "Uploaded notes.txt (3 bytes)\n");
    EXPECT_EQ(testsupport::TempDirectory::read(files.path() + "/data/gearfront/notes.txt"), "ABC");

    // Parent references, absolute paths, subdirectories, a bare .. and missing data all get the
    // same refusal.
    for (const char* line : {"upload ../escape.txt QUJD", "upload /tmp/escape.txt QUJD", "upload a/b QUJD",
                             "upload .. QUJD", "upload notes.txt", "upload"}) {
        EXPECT_EQ(run(line), "Upload needs a plain file name (no directories) and base64 data\n") << line;
    }
    EXPECT_FALSE(std::filesystem::exists(files.path() + "/data/escape.txt"));

    // stdout is captured because the decoder also prints its own error there.
    testing::internal::CaptureStdout();
    const std::string reply = run("upload bad.bin Q=");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(reply, "Upload failed: the data is not valid base64\n");
    EXPECT_FALSE(std::filesystem::exists(files.path() + "/data/gearfront/bad.bin"));
}

TEST_F(ConsoleTest, DirectorDirectivesRunOnTheMainThread) {
    // pause is queued, so the director keeps running until the next tick.
    run("director pause");
    EXPECT_FALSE(director->isPaused());
    tick();
    EXPECT_TRUE(director->isPaused());
    run("director resume");
    tick();
    EXPECT_FALSE(director->isPaused());
    EXPECT_NE(run("director -h").find("available director directives:"), std::string::npos);
    EXPECT_EQ(run("director dance"), "Unknown director directive 'dance'. Type 'director help'\n");
}

TEST_F(ConsoleTest, SceneGraphListsEveryNodeByDepth) {
    EXPECT_EQ(run("scenegraph"), "");
    // With no running scene, the listing is just the count and the prompt.
    EXPECT_EQ(tick(), "Total Nodes: 0\n> ") << "no running scene";

    Scene* scene = Scene::create();
    Node* child = Node::create();
    child->setTag(7);
    child->addChild(Node::create());
    scene->addChild(child);
    // runWithScene and one drawn frame make this the running scene before the listing is
    // requested.
    director->runWithScene(scene);
    director->drawScene();

    run("scenegraph");
    const std::string listing = tick();
    const std::string camera = scene->getDefaultCamera()->getDescription();
    // Each node is on its own line, prefixed by one dash per level below the scene, while the
    // scene itself gets a single space.
    EXPECT_EQ(
        listing.rfind(
            " " + scene->getDescription() + "\n- " + camera + "\n- " + child->getDescription() + "\n-- ", 0),
        0u)
        << "the scene's default camera is its first child\n"
        << listing;
    // There are four nodes: the scene, its default camera, the tagged child and that child's own
    // child.
    EXPECT_NE(listing.find("Total Nodes: 4\n> "), std::string::npos);
}

TEST_F(ConsoleTest, CommandsWithoutAViewOrWithBadArgumentsAnswerPlainly) {
    EXPECT_EQ(run("resolution"), "No GL view\n");
    EXPECT_EQ(run("resolution 1024 nope 2"), "Usage: resolution [width height resolution_policy]\n");
    EXPECT_EQ(run("resolution 1024 768 9"), "Usage: resolution [width height resolution_policy]\n");
    EXPECT_NE(run("touch help").find("available touch directives:"), std::string::npos);
    EXPECT_EQ(run("touch tap 10"), "Unknown touch directive 'tap 10'. Type 'touch help'\n");
    // With both coordinates the tap is accepted and queued, whereas with one it is an unknown
    // directive.
    EXPECT_EQ(run("touch tap 10 20"), "");
    EXPECT_EQ(tick(), "") << "a tap with no GL view reaches nobody";
    EXPECT_EQ(run("exit"), "Bye!\n");
    // F_GETFD succeeds and returns no flags, so exit leaves the pipe's write end open.
    EXPECT_EQ(::fcntl(_pipe[1], F_GETFD), 0) << "the caller's descriptor stays open";
    run("config");
    EXPECT_NE(tick().find("engine.version"), std::string::npos);
}

TEST_F(ConsoleTest, ForwardedLinesKeepOnlyTheNewest) {
    run("debugmsg on");
    testing::internal::CaptureStdout();
    for (std::size_t i = 0; i < Console::kMaxDebugStrings + 5; ++i)
        log("line %zu", i);
    testing::internal::GetCapturedStdout();
    const auto lines = console->takeDebugStrings();
    ASSERT_EQ(lines.size(), Console::kMaxDebugStrings);
    EXPECT_EQ(lines.front(), "line 5\n");
}
