#include "engine/base/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

AssertionHandler handler = nullptr;

}  // namespace

void assertionFailed(const char* file, const char* function, const char* expression, const char* message) {
    // Straight to stderr: the log may be what is broken, and the report must
    // get out before abort.
    std::fprintf(stderr, "Assertion failed: %s, function %s, file %s%s%s\n", expression, function, file,
                 message ? ": " : "", message ? message : "");
    std::fflush(stderr);
    if (handler) handler(file, function, expression, message);
    std::abort();
}

void setAssertionHandler(AssertionHandler newHandler) {
    handler = newHandler;
}

}  // namespace engine
