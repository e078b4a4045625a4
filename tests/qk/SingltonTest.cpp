/*
 * Checks that shared() returns one instance, that onCreate runs once after the constructor, and
 * that a hook calling its own shared() aborts with a message naming its class.
 */
#include "qk/Singlton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> journal;

class Service : public Singlton<Service> {
public:
    Service() { journal.push_back("constructed"); }
    void onCreate() override { journal.push_back("onCreate"); }
};

// A hook that asks for its own instance.
class SelfCalling : public Singlton<SelfCalling> {
public:
    void onCreate() override { SelfCalling::shared(); }
};

TEST(Singlton, OneAddressAndTheHookRunsOnceAfterTheConstructor) {
    Service* first = Service::shared();
    Service* second = Service::shared();
    EXPECT_EQ(first, second);
    // Two calls leave one entry each, so the second shared() constructs nothing and does not rerun
    // the hook.
    EXPECT_EQ(journal, (std::vector<std::string>{"constructed", "onCreate"}));
}

TEST(SingltonDeathTest, AHookCallingItsOwnSharedStopsNamingTheClass) {
    EXPECT_DEATH(SelfCalling::shared(), "SelfCalling::onCreate called shared\\(\\) of its own class");
}

}  // namespace
