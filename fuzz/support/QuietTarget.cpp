// Linked into every fuzz target: the code under test may log a line for every
// bad input (the engine's log on standard output, a few parsers on standard
// error), which fills gigabytes of log and slows the fuzzer. libFuzzer's
// -close_fd_mask=3 sends both streams to /dev/null while its own messages and
// the sanitizers' reports still reach the terminal, so it becomes the default
// here. Pass -close_fd_mask=0 to see the target's output, e.g. when
// reproducing a crash.
#include <cstring>
#include <vector>

namespace {

std::vector<char*> arguments;
char quiet[] = "-close_fd_mask=3";

}  // namespace

// libFuzzer calls this before it reads its flags, and lets it change them.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], "-close_fd_mask=", 15) == 0) return 0;
    }
    arguments.assign(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, quiet);
    arguments.push_back(nullptr);
    *argc += 1;
    *argv = arguments.data();
    return 0;
}
