// The start-up hook every fuzz target links: libFuzzer's flags as the target
// sees them after it ran.
#include <gtest/gtest.h>

#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// Builds a null-terminated argv over the strings' own buffers, runs the hook, and returns whatever
// arguments it leaves. Those may sit in a new array the hook put in place of the old one.
std::vector<std::string> flagsAfterTheHook(std::vector<std::string> given) {
    std::vector<char*> argv;
    for (std::string& arg : given)
        argv.push_back(arg.data());
    // The hook may insert flags, so argv ends in nullptr just as a real argv does.
    argv.push_back(nullptr);
    int argc = static_cast<int>(given.size());
    char** args = argv.data();
    EXPECT_EQ(LLVMFuzzerInitialize(&argc, &args), 0);
    EXPECT_EQ(args[argc], nullptr) << "argv stays null-terminated";
    return std::vector<std::string>(args, args + argc);
}

TEST(QuietTargetTest, TheTargetsOutputGoesUnlessTheUserAsksForIt) {
    // With no mask given, the hook inserts -close_fd_mask=3 (close stdout and stderr) right after
    // the program name, ahead of the user's arguments.
    EXPECT_EQ(flagsAfterTheHook({"fuzz_text", "corpus", "-max_total_time=60"}),
              (std::vector<std::string>{"fuzz_text", "-close_fd_mask=3", "corpus", "-max_total_time=60"}));
    EXPECT_EQ(flagsAfterTheHook({"fuzz_text", "-close_fd_mask=0", "crash-1"}),
              (std::vector<std::string>{"fuzz_text", "-close_fd_mask=0", "crash-1"}))
        << "a mask the user gave wins";
}

}  // namespace
