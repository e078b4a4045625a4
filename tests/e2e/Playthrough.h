// The game played from its first screen by a scripted player. The script is
// a list of steps; a driver on the Director's scheduler runs them in turn,
// once a frame: a step waits for its node (found through the running
// screens by the names in their layouts), lets the screen settle, keeps the
// frame for its golden, and acts, mostly by a finger through the platform
// layer. Every wait is bounded in virtual seconds; a step that does not come
// fails the test with the step, its screen and the node it waited for.
//
// A run is made the same every time: the virtual clock, the C library's and
// the layouts' random draws seeded at the launch and again as the level
// starts, the fuel timer on a clock that stands, and a frame that does not
// go on while the background loader, which decodes on real time, has work.
// Each step prints the frame it acts on; the run ends in one line,
// "playthrough <name> hash <number>", over the board at the level's end,
// the save file's text and the frames each step waited.
//
// A run picks up from the environment:
//   GEARFRONT_PLAYTHROUGH_LANGUAGE  a language code forced over the device's;
//                                   frames are kept instead of compared
//   GEARFRONT_PLAYTHROUGH_FRAMES    a folder for each step's frame, full size
//   GEARFRONT_PLAYTHROUGH_SCREENSHOT  a path for a frame of the battle
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Classes/game/FinishLevelParams.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/scenes/gamegs/GameGS.h"
#include "engine/2d/Node.h"
#include "qk/IntrusivePtr.h"
#include "tests/Classes/game/StateHash.h"
#include "tests/Classes/scenes/ScreenTest.h"

// Steps name only the fields they set; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace testsupport {

class Playthrough : public ScreenTest {
protected:
    using Find = std::function<engine::Node*()>;
    using Act = std::function<void(engine::Node*)>;

    struct Step {
        std::string name;
        std::string screen;
        std::string node;
        Find find;
        Act act;
        // Virtual seconds the step may wait for its node.
        float limit = 10.0f;
        // Frames between the node found and the act; the golden's frame is
        // drawn two before the act.
        int settle = 2;
        std::string golden;
        // True when the step no longer applies (the level ended first).
        std::function<bool()> skip;
    };

    Playthrough();

    // Runs the steps from the launch on; false when a step failed or the
    // run stopped before the last step.
    bool run(const std::string& name, int frameLimit);

    void add(Step step) { _steps.push_back(std::move(step)); }

    // The player's way from the main menu to level 1 in normal mode, through
    // its loading scene; the first tutorial's question answered "no".
    void addWayIntoLevelOne();
    // Builds a minigun on the next of the chosen slots, paying its gear.
    void addBuildTower(int slot);
    // A run that only shows the texts in another language ends the level
    // here, through the board's own shortcut, won or lost: what follows
    // reads the same, and a battle has no text of its own.
    void addShortcutToTheEnd(bool won);
    // The victory or defeat dialog after the end, its close and the way back
    // to the map through the loading scene.
    void addResultAndWayBack(bool won);

    // Level 1's active slots on the screen after the flight, those that
    // reach most of the roads first.
    void chooseSlots();

    // The map's flag of that name once it has risen.
    static Find raisedFlag(const std::string& name);
    static engine::GameGS* level();
    static engine::Node* runningLoadingScene();
    static engine::Unit* towerAt(const engine::Vec2& spot);
    static int counter(int type);
    // The figure of level 1's entry in a data file's element.
    static int levelFigure(const std::string& file, const std::string& element, const std::string& attribute);

    // Where the frame of the step with that golden goes.
    std::string framePath(const std::string& golden) const;
    // Whether the frames are compared with goldens (not with a forced language).
    static bool comparingGoldens();

    std::vector<engine::Vec2> slots;
    // The board at the level's end, taken once the result shows.
    std::uint64_t boardHash = 0;
    engine::FinishLevelParams result;
    int gearBefore = 0;
    int fuelBefore = 0;
    int goldBefore = 0;
    int finishedAt = 0;
    std::string resultOnDisk;

private:
    void tick();
    void fail(const std::string& why);
    void advance();
    void finish();
    engine::Node* nodeOf(const Step& step) const;

    std::vector<Step> _steps;
    std::size_t _current = 0;
    int _waited = 0;
    int _foundAt = -1;
    IntrusivePtr<engine::Node> _found;
    bool _failed = false;
    bool _done = false;
    bool _levelSeeded = false;
    StateHash _hash;
};

}  // namespace testsupport
