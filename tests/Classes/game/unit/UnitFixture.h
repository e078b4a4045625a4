// What the unit tests share: unit files written into the scratch resource
// root, an event command "note" that writes its "text" down when a unit's
// event list runs, a level host that records the units it takes off the map
// and the shot effects it is asked for, and may hold a board for the kill
// book, and a unit with its inner state in reach.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/LevelHost.h"
#include "Classes/game/unit/Unit.h"
#include "engine/platform/SimpleAudioEngine.h"
#include "qk/AudioEngine.h"
#include "qk/Events.h"
#include "qk/ObjectFactory.h"
#include "tests/Classes/SaveFileFixture.h"

namespace unittest {

inline std::vector<std::string>& notes() {
    static std::vector<std::string> list;
    return list;
}

// <note text="..."/> in an event list.
class NoteCommand : public engine::EventBase {
public:
    QK_CREATE_FUNC(NoteCommand)
    bool init() { return true; }
    void execute(engine::NodeExt*) override { notes().push_back(_text); }
    void setParam(const std::string& name, const std::string& value) override {
        if (name == "text") _text = value;
    }
    std::string getParam(const std::string&) override { return _text; }

protected:
    NoteCommand() = default;

private:
    std::string _text;
};

// Holds the units of its level as the board will, and lets go of the ones
// whose death has run its course.
class RecordingHost : public engine::LevelHost {
public:
    RecordingHost() { setCurrent(this); }
    ~RecordingHost() override { setCurrent(nullptr); }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    const std::vector<engine::TripleRoute>& getRoutes() const override { return routes; }
    void removeUnit(engine::Unit* unit) override {
        removed.push_back(unit->getName());
        units.erase(IntrusivePtr<engine::Unit>(unit));
    }
    engine::GameBoard* gameBoard() override { return board.get(); }
    // "shooter>target description".
    void createShootEffect(engine::Unit* shooter, engine::Unit* target,
                           const std::string& description) override {
        shots.push_back(shooter->getName() + ">" + target->getName() + " " + description);
    }

    // A board for this host; what it logs without its data files is dropped.
    engine::GameBoard& makeBoard() {
        testing::internal::CaptureStdout();
        board = std::make_unique<engine::GameBoard>();
        testing::internal::GetCapturedStdout();
        return *board;
    }

    std::vector<engine::TripleRoute> routes;
    std::set<IntrusivePtr<engine::Unit>> units;
    std::vector<std::string> removed;
    std::vector<std::string> shots;
    std::unique_ptr<engine::GameBoard> board;
};

// A unit whose machine, bar and references a test may look at and set.
class TestUnit : public engine::Unit {
public:
    QK_CREATE_FUNC(TestUnit)
    ~TestUnit() override { --alive(); }

    // Units of this class not yet destroyed.
    static int& alive() {
        static int count = 0;
        return count;
    }

    std::string state() const { return current_state()->get_string_name(); }
    float timer() const { return _timer; }
    int charges() const { return _charges; }
    int direction() const { return _direction; }
    engine::IndicatorNode* bar() const { return _healthIndicator.ptr(); }
    float damageTakenRate() const { return _damageTakenRate; }
    float damageDealtRate() const { return _damageDealtRate; }
    void onDamageReceived(float damage) override { received.push_back(damage); }
    void hitBy(engine::Unit* attacker) { _lastDamager = attacker; }
    engine::Unit* lastDamager() const { return _lastDamager.ptr(); }

    // Each damage `onDamageReceived` was told of.
    std::vector<float> received;

protected:
    TestUnit() { ++alive(); }
};

class UnitFixture : public testsupport::SaveFileFixture {
protected:
    UnitFixture() {
        static const bool booked = [] {
            engine::Factory::shared()->book<NoteCommand>("note");
            return true;
        }();
        (void)booked;
        notes().clear();
    }

    // "ini/units/<name>.xml" in the scratch root.
    void unitFile(const std::string& name, const std::string& xml) {
        files.write("ini/units/" + name + ".xml", xml);
    }

    // A unit of "ini/units/<name>.xml"; the log of the load is dropped.
    IntrusivePtr<TestUnit> make(const std::string& name, engine::Unit* replaced = nullptr) {
        testing::internal::CaptureStdout();
        IntrusivePtr<TestUnit> unit = TestUnit::create("ini/units", name + ".xml", replaced);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(unit) << name;
        return unit;
    }
};

// Stands in for the platform: keeps what it was asked, plays nothing.
class RecordingFacade : public engine::SimpleAudioEngine {
public:
    unsigned int playEffect(const char* path, bool loop, float, float, float) override {
        const std::string file = path;
        calls.push_back("play " + file.substr(file.rfind('/') + 1) + (loop ? " looped" : ""));
        return ++lastId;
    }
    void stopEffect(unsigned int id) override { calls.push_back("stop " + std::to_string(id)); }
    void setEffectsVolume(float) override {}
    void setBackgroundMusicVolume(float) override {}

    std::vector<std::string> calls;
    unsigned int lastId = 0;
};

}  // namespace unittest
