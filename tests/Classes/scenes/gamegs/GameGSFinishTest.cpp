// The end of a level on level 1: won (a level of one short wave whose creep
// dies) and lost (the lives run out). Input goes off, the result is saved and
// heard, a waiting wave icon goes, and a second later the result dialog opens
// with its tune and an interstitial; the back key then leaves the level.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "Classes/game/WaveInfo.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/scenes/gamegs/VictoryMenu.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/2d/Menu.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "tests/Classes/scenes/gamegs/WaveScreen.h"

namespace engine {
namespace {

// The fixture adds nothing of its own; every helper used below (game, save, audio, onDisk, heard,
// drag, key, playUntil, frameMatches, files) comes from the wave screen it derives from.
class GameGSFinishTest : public testsupport::WaveScreen {};

// Both cases run one after the other in this one test, each playing the level from its start until
// the back key has left it.
TEST_F(GameGSFinishTest, TheEndSavesTheResultStopsTheInputAndOpensTheDialogASecondLater) {
    // One ending: the effect heard at once, the "lastgameresult" written, the win counter
    // afterwards, the dialog's tune and the golden its frame must match.
    struct Case {
        bool won;
        const char* sound;
        const char* result;
        const char* wins;
        const char* tune;
        const char* golden;
    };
    // The win counter is written as 3 before each case, so a win leaves "4" on disk and a loss
    // leaves "3".
    const Case cases[] = {{true, "game_win.m4a", "2", "4", "victory.m4a", "level1_victory"},
                          {false, "game_fail.m4a", "1", "3", "defeat.m4a", "level1_defeat"}};
    // A single wave of one fast creep that comes 0.1 s after the wave starts, so the won case can
    // end soon after the creep is out.
    useWaves(R"(<wave routetype="earth" defaultname="creep_fast" defaulthealthrate="1" defaultscore="6"
                      defaultdelay="0.1" defaultroutesubtype="main" defaultrouteindex="0" count="1"/>)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.won ? "won" : "lost");
        // The counter and the recorded sounds are reset for each case, so the counts of exactly 1
        // below hold for the second case too.
        save().write("gamewincounter", 3);
        audio.music.clear();
        audio.effects.clear();
        IntrusivePtr<WaveIcon> waiting;
        int finishedAt = 0;
        int startsBefore = 0;
        // Starts true so that a run that never reaches the check at 59 frames after the end fails
        // it instead of passing.
        bool dialogEarly = true;
        bool dialogInTime = false;
        Vec2 mapBefore;
        const auto waitingIcon = [&] {
            // One more wave announced with a countdown that would run out
            // under the dialog.
            game().createWaveIcon(Vec2(500.0f, 300.0f), WaveInfo(), UnitLayer::earth, 0.5f);
            waiting = game().getWaveIcons().back();
        };
        // What the board's end shows at once.
        const auto onFinished = [&] {
            GameGS& scene = game();
            // The board's end plays its sound once, whatever the speed of the game was.
            EXPECT_EQ(audio.effectsNamed(c.sound), 1);
            EXPECT_EQ(onDisk("lastgameresult"), c.result);
            EXPECT_EQ(onDisk("gamewincounter"), c.wins) << "counts wins only";
            EXPECT_FALSE(scene.getMenu()->isEnabled());
            // Fast forward was switched on at frame 3; the end puts both the game's speed and the
            // scheduler's time scale back to 1.
            EXPECT_EQ(scene.getSpeedFactor(), 1.0f);
            EXPECT_EQ(Director::getInstance()->getScheduler()->getTimeScale(), 1.0f);
            EXPECT_TRUE(scene.getWaveIcons().empty());
            EXPECT_EQ(waiting->getParent(), nullptr);
            // What has been heard so far, so the check 62 frames later can show that the removed
            // icon started no wave under the dialog.
            startsBefore = heard("level0_startwave");
        };
        const auto step = [&](int frame) {
            // Until the board reports its end, each step only drives the level and returns false
            // so that playUntil goes on.
            if (!finishedAt) {
                if (frame == 3) {
                    game().setFastForward(true);
                    // Fast forward runs the scheduler at 1.95 times the normal speed.
                    EXPECT_EQ(Director::getInstance()->getScheduler()->getTimeScale(), 1.95f);
                    if (c.won) {
                        // Won: tapping the first wave icon starts the one wave. Lost: with lives
                        // at 0 the level ends without any creep.
                        game().getWaveIcons().front()->onClick(nullptr);
                    } else {
                        waitingIcon();
                        ScoreCounter::shared()->set(ScoreCounter::kLives, 0, false);
                    }
                }
                // By frame 20 the wave's creep is on the board; a second icon is put up before
                // every unit, the creep included, is given 0 health.
                if (c.won && frame == 20) {
                    waitingIcon();
                    for (const auto& unit : game().getGameBoard().getUnits())
                        unit->setHealth(0.0f);
                }
                if (game().getGameBoard().isFinished()) {
                    finishedAt = frame;
                    onFinished();
                }
                return false;
            }
            // Frames since the end; per the messages, 59 frames is just under a second and 62 just
            // past it, so the dialog must open between the two.
            const int after = frame - finishedAt;
            if (after == 59) dialogEarly = game().getChildByName(VictoryMenu::kName) != nullptr;
            if (after == 62) {
                dialogInTime = game().getChildByName(VictoryMenu::kName) != nullptr;
                EXPECT_EQ(heard("level0_startwave"), startsBefore) << "the waiting icon started nothing";
                // The level's music has been stopped before the result tune.
                EXPECT_EQ(audio.music.back(), "stop");
                EXPECT_EQ(audio.effectsNamed(c.tune), 1);
            }
            // Past the end of the opening flight, which began with the level.
            if (after == 160) {
                mapBefore = game().getMainLayer()->getPosition();
                // A drag that would scroll the map if input were still on.
                drag(Vec2(500.0f, 300.0f), Vec2(600.0f, 420.0f));
            }
            if (after == 163) {
                EXPECT_EQ(game().getMainLayer()->getPosition(), mapBefore) << "the map stays";
                EXPECT_FALSE(game().getMenu()->isEnabled()) << "the flight's end leaves the HUD off";
                captureNextFrame(files / "result.png");
            }
            // Escape is the back key; three frames later the step returns true, and by then the
            // level must be gone.
            if (after == 166) key(SDLK_ESCAPE);
            return after == 169;
        };
        // Standard output is captured for the line that shows an interstitial.
        testing::internal::CaptureStdout();
        const bool played = playUntil(500, step);
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(played) << "finished at frame " << finishedAt;
        EXPECT_FALSE(dialogEarly) << "not at 0.99 s";
        EXPECT_TRUE(dialogInTime) << "at 1.0 s";
        EXPECT_NE(out.find("show an interstitial"), std::string::npos);
        EXPECT_EQ(GameGS::getInstance(), nullptr) << "the back key left the level";
        EXPECT_TRUE(frameMatches(files / "result.png", c.golden));
    }
}

}  // namespace
}  // namespace engine
