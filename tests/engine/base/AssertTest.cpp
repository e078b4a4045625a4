// Assertions: the report and the abort, and the handler fuzz targets install
// so that an assertion ends one input instead of the run.
#include "engine/base/Assert.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// This is a distinct exception type, so the test catches only what the handler throws.
struct Stopped : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The handler receives four strings and builds its message from the function name and the failed
// expression, for example "checked: value > 0".
[[noreturn]] void throwing(const char*, const char* function, const char* expression, const char*) {
    throw Stopped(std::string(function) + ": " + expression);
}

void returning(const char*, const char*, const char*, const char*) {}

int checked(int value) {
    ENGINE_ASSERT(value > 0);
    return value;
}

TEST(Assert, ReportsAndAborts) {
    // The default report names the expression, the function and the file before the process dies.
    // When there is a message, it comes last.
    EXPECT_DEATH(checked(0), "Assertion failed: value > 0, function checked, file .*AssertTest.cpp");
    EXPECT_DEATH(ENGINE_ASSERT_MSG(1 == 2, "why"), "Assertion failed: 1 == 2, .*: why");
}

TEST(Assert, AHandlerThatThrowsEndsTheCallInsteadOfTheProgram) {
    engine::setAssertionHandler(&throwing);
    EXPECT_EQ(checked(3), 3);
    try {
        checked(-1);
        ADD_FAILURE() << "the handler did not run";
    } catch (const Stopped& stopped) {
        EXPECT_STREQ(stopped.what(), "checked: value > 0");
    }
    engine::setAssertionHandler(nullptr);
    EXPECT_DEATH(checked(0), "value > 0") << "null restores the abort";

    engine::setAssertionHandler(&returning);
    EXPECT_DEATH(checked(0), "value > 0") << "a handler that returns still ends in abort";
    engine::setAssertionHandler(nullptr);
}

}  // namespace
