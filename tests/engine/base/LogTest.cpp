/*
 * Checks the logging and formatting helpers. Log output is cut to kMaxLogLength characters plus a
 * newline with no prefix, and logging leaves the Director unbuilt. StringUtils::format stops one
 * short of kMaxFormatBuffer, and a failed ENGINE_ASSERT reports its expression, function and file.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/StringUtils.h"

using namespace engine;

TEST(Log, LongLineIsCutAndEndsWithNewline) {
    // The length only needs to exceed kMaxLogLength for the cut to show.
    std::string big(20000, 'x');
    testing::internal::CaptureStdout();
    log("%s", big.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(out.size(), kMaxLogLength + 1);
    EXPECT_EQ(out.back(), '\n');
    EXPECT_EQ(out.find_first_not_of('x'), kMaxLogLength) << "no prefix, only the cut text and the newline";
}

TEST(Log, ShortLineHasNoPrefixAndCreatesNothing) {
    ASSERT_EQ(Director::findInstance(), nullptr);
    testing::internal::CaptureStdout();
    log("value %d", 42);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "value 42\n");
    EXPECT_EQ(Director::findInstance(), nullptr) << "logging must never build the Director";
}

TEST(StringUtilsFormat, FormatsAndCutsOversizedText) {
    EXPECT_EQ(StringUtils::format("%s-%03d", "a", 7), "a-007");
    std::string big(StringUtils::kMaxFormatBuffer + 500, 'y');
    std::string out = StringUtils::format("%s", big.c_str());
    EXPECT_EQ(out.size(), StringUtils::kMaxFormatBuffer - 1);
}

TEST(EngineVersion, IsConstant) {
    EXPECT_STREQ(getEngineVersion(), "engine 3.6");
}

TEST(AssertDeathTest, NamesFileFunctionAndExpression) {
    auto failing = [] {
        int stack = 2;
        ENGINE_ASSERT(stack == 1);
    };
    // The pattern wants the expression, then the lambda's operator() as the function, then this
    // file's name, in that order.
    EXPECT_DEATH(failing(), "stack == 1.*function operator\\(\\).*LogTest\\.cpp");
}
