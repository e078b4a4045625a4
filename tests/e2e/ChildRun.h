// This test program started again in a process of its own, for what one
// process cannot show: that two runs of a case agree, or a case under
// another language (the text tables are chosen once a process).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

class ChildRun {
public:
    // Starts the program with only the cases of `filter`, the environment
    // of this one plus `environment` ("NAME=value"; no golden is rewritten),
    // standard output and error into `output`.
    ChildRun(const std::string& filter, const std::vector<std::string>& environment, std::string output);
    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;
    // Waits for it when nobody did.
    ~ChildRun();

    // Waits for its end: true when every case passed.
    bool passed();
    // What it printed.
    std::string output() const;
    // The number of the line "playthrough <name> hash <number>"; empty
    // without one.
    std::string hash(const std::string& name) const;
    // The lines it printed that start with `prefix`, in order.
    std::vector<std::string> lines(const std::string& prefix) const;

private:
    pid_t _pid = -1;
    int _status = -1;
    std::string _output;
};

}  // namespace testsupport
