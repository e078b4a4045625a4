/*
 * Runs this test program again as a child process through posix_spawn, with only the filtered
 * cases, a trimmed environment and its output sent to one file, then reaps it and reads back what
 * it printed. The constructor builds the environment and argument arrays and starts the child;
 * passed waits for it once, and the destructor calls passed so a child nobody waited for is still
 * reaped. output, hash and lines each reread the whole file, so call them after passed to see
 * everything the child wrote.
 */
#include "tests/e2e/ChildRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <utility>

// The process's own environment, a null-terminated array walked by inherited.
extern char** environ;

namespace testsupport {

namespace {

// The caller's environment less what would make the child rewrite goldens
// or act on a playthrough setting meant for the parent.
std::vector<std::string> inherited() {
    std::vector<std::string> kept;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable(*entry);
        // rfind(prefix, 0) == 0 is a starts-with test; the golden name ends in '=' so only that
        // exact variable is dropped, while every variable starting with the playthrough prefix
        // goes.
        if (variable.rfind("GEARFRONT_UPDATE_GOLDEN=", 0) == 0 ||
            variable.rfind("GEARFRONT_PLAYTHROUGH_", 0) == 0)
            continue;
        kept.push_back(variable);
    }
    return kept;
}

}  // namespace

ChildRun::ChildRun(const std::string& filter, const std::vector<std::string>& environment, std::string output)
    : _output(std::move(output)) {
    std::vector<std::string> variables = inherited();
    // The extra variables come after the inherited ones.
    variables.insert(variables.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    // envp points into the strings of variables, and argv into program and filterFlag; all are
    // locals that outlive the posix_spawn call.
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    // On Linux this path names the running binary itself, so the child is this same test program.
    std::string program = "/proc/self/exe";
    std::string filterFlag = "--gtest_filter=" + filter;
    char* argv[] = {program.data(), filterFlag.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, _output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // The dup2 action runs after the open, so standard error shares the file and both streams land
    // in it in the order written.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // On failure _pid stays -1, so passed never waits for it.
    if (posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ChildRun::~ChildRun() {
    passed();
}

bool ChildRun::passed() {
    if (_pid > 0) {
        // A wait cut short by a signal is retried; any other error ends the loop with _status
        // unchanged.
        while (waitpid(_pid, &_status, 0) < 0 && errno == EINTR) {
        }
        // Clearing _pid makes later calls and the destructor skip the wait, while _status keeps
        // the result for them.
        _pid = -1;
    }
    // Only a normal exit with code 0 passes; a child ended by a signal fails.
    return WIFEXITED(_status) && WEXITSTATUS(_status) == 0;
}

std::string ChildRun::output() const {
    std::ifstream file(_output);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string ChildRun::hash(const std::string& name) const {
    const std::string prefix = "playthrough " + name + " hash ";
    const std::vector<std::string> found = lines(prefix);
    // Only the first matching line counts: with name "tour", the line "playthrough tour hash 123"
    // gives "123".
    return found.empty() ? "" : found.front().substr(prefix.size());
}

std::vector<std::string> ChildRun::lines(const std::string& prefix) const {
    std::istringstream text(output());
    std::vector<std::string> found;
    for (std::string line; std::getline(text, line);) {
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
}

}  // namespace testsupport
