/*
 * Tests the counter store: int counters by type, listener lists keyed by an id that hear each new
 * value, optional saving under "scores_<type>", restoring saved counters at onCreate, and
 * saturating arithmetic. Each test uses a fresh instance over the fixture's save file.
 */
#include "Classes/support/ScoreCounter.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/Classes/SaveFileFixture.h"

using engine::ScoreCounter;

namespace {

// A fresh service, where the game has only the shared one.
class TestScoreCounter : public ScoreCounter {};

class ScoreCounterTest : public testsupport::SaveFileFixture {
protected:
    // A separate instance per test, so no values or listeners carry over from the shared one.
    TestScoreCounter counters;
};

TEST_F(ScoreCounterTest, ListenersHearEveryChangeBeforeTheFileDoes) {
    EXPECT_EQ(counters.get(7), 0) << "a type never used";
    std::vector<int> heard;
    std::vector<std::string> onDiskThen;
    counters.observer(7).add(1, [&](int value) {
        heard.push_back(value);
        onDiskThen.push_back(onDisk("scores_7"));
    });
    // Listeners run before the save, so each hears the disk as it was: nothing for the two first
    // values, then "8", then "−2", which the unsaved add leaves in place.
    counters.set(7, 5, false);
    counters.change(7, 3, true);
    counters.subtract(7, 10, true);
    counters.add(7, 1, false);
    EXPECT_EQ(heard, (std::vector<int>{5, 8, -2, -1})) << "no lower bound";
    EXPECT_EQ(onDiskThen, (std::vector<std::string>{"<no file>", "<no file>", "8", "-2"}));
    EXPECT_EQ(onDisk("scores_7"), "-2") << "unsaved changes stay in memory";
    counters.observer(7).remove(1);
    counters.set(7, 0, false);
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(ScoreCounterTest, AListenerThatChangesTheCounterAgainLeavesItsValueOnDisk) {
    counters.observer(ScoreCounter::kFuelTimer).add(1, [&](int value) {
        // Reacting inside the listener: the outer change takes the timer to 0, the inner one
        // raises it to 60 and saves, and the outer save must not write 0 afterwards.
        if (value <= 0) counters.change(ScoreCounter::kFuelTimer, 60, true);
    });
    counters.set(ScoreCounter::kFuelTimer, 1, true);
    counters.change(ScoreCounter::kFuelTimer, -1, true);
    EXPECT_EQ(counters.get(ScoreCounter::kFuelTimer), 60);
    EXPECT_EQ(onDisk("scores_4"), "60") << "the outer change must not write its older value over it";
}

TEST_F(ScoreCounterTest, SavedCountersComeBackAtTheFirstUseWithoutBeingWrittenAgain) {
    // The fuel value of −5 is not restored, so fuel stays at 0; gold's listener hears 250 once,
    // and the file text stays byte for byte the same.
    for (const auto& [key, value] :
         {std::pair{"scores_0", "4"}, {"scores_1", "250"}, {"scores_3", "-5"}, {"scores_5", "12"}})
        save().write(key, value);
    const std::string before = fileText();
    std::vector<int> heardGold;
    counters.observer(ScoreCounter::kGold).add(1, [&](int value) { heardGold.push_back(value); });
    counters.onCreate();
    EXPECT_EQ(counters.get(ScoreCounter::kGear), 4);
    EXPECT_EQ(counters.get(ScoreCounter::kGold), 250);
    EXPECT_EQ(counters.get(ScoreCounter::kFuel), 0) << "only values above 0 are applied";
    EXPECT_EQ(counters.get(ScoreCounter::kStars), 12);
    EXPECT_EQ(heardGold, std::vector<int>{250});
    EXPECT_EQ(fileText(), before);
}

TEST_F(ScoreCounterTest, CountersSaturateAtTheIntLimits) {
    counters.set(1, INT_MAX - 1, false);
    counters.change(1, 5, false);
    EXPECT_EQ(counters.get(1), INT_MAX);
    counters.set(1, INT_MIN + 1, false);
    counters.subtract(1, 5, false);
    EXPECT_EQ(counters.get(1), INT_MIN);
    // INT_MIN − INT_MIN is exactly 0 and needs no saturation.
    counters.subtract(1, INT_MIN, false);
    EXPECT_EQ(counters.get(1), 0);
}

}  // namespace
