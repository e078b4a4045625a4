/*
 * Checks the achievement list loaded from markup, and how Achievements::process moves each
 * achievement's saved progress and announces completions. useAchievements sets the list for one
 * test and save() reads and writes the save file the singleton keeps progress in. listen hooks
 * onComplete to collect the names of completed achievements in order. The tests cover bad and
 * repeated names, progress past the target, targets of zero, a handler that is missing or removes
 * itself, overflow at the int limit, and the shipped list.
 */
#include "Classes/support/Achievements.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/Classes/SaveFileFixture.h"

using engine::Achievements;

namespace {

class AchievementsTest : public testsupport::SaveFileFixture {
protected:
    Achievements& achievements() { return *Achievements::shared(); }

    void listen() {
        // Replaces any handler already set; completions that came before this call are not
        // announced later.
        achievements().onComplete = [this](const std::string& name) { completed.push_back(name); };
    }

    std::vector<std::string> completed;
};

TEST_F(AchievementsTest, AnEntryReadsItsFieldsAndSavedProgress) {
    save().write("killer", 4);
    useAchievements(
        "<a name=\"killer\" desc=\"#killer_desc#\" icon=\"kill.png\" event=\"kill_enemies\" award=\"50\" "
        "value=\"100\" pos=\"10x20\"/>"
        "<a name=\"builder\" event=\"build_tower\" value=\"1\"/>"
        "<a name=\"builder\" event=\"sell_tower\" value=\"3\"/>"
        "<a name=\"1bad\" event=\"kill_enemies\" value=\"1\"/>"
        "<a name=\"\" event=\"kill_enemies\" value=\"1\"/>");
    // "1bad" and the empty name are dropped, and the two builder entries collapse into one, which
    // leaves killer and builder.
    const auto& list = achievements().achievements();
    ASSERT_EQ(list.size(), 2u) << "names that cannot be save-file keys are skipped";
    const Achievements::Info& killer = list.at("killer");
    EXPECT_EQ(killer.desc, "#killer_desc#");
    // The icon gets the images/achievements/ directory in front, and pos "10x20" is read as x 10,
    // y 20.
    EXPECT_EQ(killer.icon, "images/achievements/kill.png");
    EXPECT_EQ(killer.event, "kill_enemies");
    EXPECT_EQ(killer.award, 50);
    EXPECT_EQ(killer.value, 100);
    EXPECT_EQ(killer.progress, 4);
    EXPECT_FLOAT_EQ(killer.pos.x, 10);
    EXPECT_FLOAT_EQ(killer.pos.y, 20);
    EXPECT_EQ(list.at("builder").event, "sell_tower") << "a later entry of the same name replaces it";
    EXPECT_EQ(list.at("builder").value, 3);
}

TEST_F(AchievementsTest, ReachingTheTargetIsAnnouncedOnceAndProgressIsNotCapped) {
    save().write("killer", 8);
    useAchievements("<a name=\"killer\" event=\"kill_enemies\" value=\"10\"/>");
    listen();
    achievements().process("kill_enemies", 5);
    // 8 + 5 gives 13, which passes the target of 10 and is saved as 13, not capped at 10. Once
    // complete, further events leave it at 13.
    EXPECT_EQ(save().get("killer", 0), 13);
    EXPECT_EQ(completed, std::vector<std::string>{"killer"});
    achievements().process("kill_enemies", 5);
    EXPECT_EQ(save().get("killer", 0), 13) << "complete: nothing changes";
    EXPECT_EQ(completed.size(), 1u);
    achievements().process("kill_enemie", 1);
    achievements().process("", 1);
    EXPECT_EQ(completed.size(), 1u) << "events are compared exactly";
}

TEST_F(AchievementsTest, AchievementsOfOneEventAdvanceTogetherInNameOrder) {
    useAchievements(
        "<a name=\"gold_b\" event=\"collect_gold\" value=\"20\"/>"
        "<a name=\"gold_a\" event=\"collect_gold\" value=\"20\"/>"
        "<a name=\"zero\" event=\"collect_gold\" value=\"0\"/>");
    listen();
    achievements().process("collect_gold", 25);
    // gold_a is announced before gold_b even though it is listed second, so achievements are
    // processed in name order.
    EXPECT_EQ(completed, (std::vector<std::string>{"gold_a", "gold_b"}));
    EXPECT_EQ(save().get("gold_a", 0), 25);
    EXPECT_EQ(save().get("gold_b", 0), 25);
    // zero is never written, so get returns the default −1.
    EXPECT_EQ(save().get("zero", -1), -1) << "a target of 0 is complete from the start and never advances";
}

TEST_F(AchievementsTest, ACompletionWithoutAListenerIsSavedAndNeverAnnouncedLater) {
    useAchievements("<a name=\"seller\" event=\"sell_tower\" value=\"1\"/>");
    achievements().process("sell_tower", 1);
    EXPECT_EQ(save().get("seller", 0), 1);
    listen();
    // seller was already at its target of 1 when the listener was added, so the second event
    // changes nothing and announces nothing.
    achievements().process("sell_tower", 1);
    EXPECT_TRUE(completed.empty());
}

TEST_F(AchievementsTest, AHandlerMayRemoveItselfAndSavedProgressAtTheLimitSaturates) {
    // 2147483646 + 5 would pass the int limit; the progress stops at 2147483647 instead, which
    // reaches far's target.
    save().write("far", 2147483646);
    useAchievements(
        "<a name=\"far\" event=\"kill_enemies\" value=\"2147483647\"/>"
        "<a name=\"near\" event=\"kill_enemies\" value=\"1\"/>");
    achievements().onComplete = [this](const std::string& name) {
        completed.push_back(name);
        achievements().onComplete = nullptr;
    };
    achievements().process("kill_enemies", 5);
    EXPECT_EQ(save().get("far", 0), 2147483647);
    // far is announced first because of name order; its handler clears onComplete, so near is not
    // announced.
    EXPECT_EQ(completed, std::vector<std::string>{"far"}) << "the scene's handler went with the first call";
}

TEST_F(AchievementsTest, AMissingListGivesNoAchievements) {
    achievements().load();
    EXPECT_TRUE(achievements().achievements().empty());
    // With no list loaded, process must return without effect.
    achievements().process("kill_enemies", 1);
}

TEST_F(AchievementsTest, TheShippedListCountsEventsTheGameReports) {
    useShippedAssets();
    achievements().load();
    const std::set<std::string> reported = {"level_successfull", "island_successfull", "level_gold",
                                            "level_failed",      "build_tower",        "upgrade_tower",
                                            "upgrade_towermax",  "sell_tower",         "spend_gold",
                                            "collect_gold",      "kill_enemies",       "skip_enemies"};
    ASSERT_FALSE(achievements().achievements().empty());
    // Every shipped entry must use an event from the reported set and have a target and an award
    // above zero.
    for (const auto& [name, info] : achievements().achievements()) {
        EXPECT_TRUE(reported.count(info.event)) << name << ": " << info.event;
        EXPECT_GT(info.value, 0) << name;
        EXPECT_GT(info.award, 0) << name;
    }
}

}  // namespace
