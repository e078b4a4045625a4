// The base of the board's and the wave generator's tests: a temporary
// resource root with the data files a board reads, a recording sound
// facade, the analytics records, and a board with its recording host made
// on request, once the test has written the files it wants.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/WaveGenerator.h"
#include "Classes/plugins/Analytics.h"
#include "engine/base/Director.h"
#include "engine/platform/SimpleAudioEngine.h"
#include "qk/AudioEngine.h"
#include "qk/ParamCollection.h"
#include "qk/loadxml/Macros.h"
#include "tests/Classes/SaveFileFixture.h"
#include "tests/Classes/game/RecordingLevelHost.h"

namespace testsupport {

// Keeps the sound effects it is asked for, plays nothing.
class RecordingAudio : public engine::SimpleAudioEngine {
public:
    unsigned int playEffect(const char* path, bool, float, float, float) override {
        effects.push_back(path);
        return static_cast<unsigned int>(effects.size());
    }
    std::vector<std::string> effects;
};

class BoardFixture : public SaveFileFixture {
protected:
    BoardFixture() {
        files.write("ini/realgold.xml", "<gold><default value=\"0\"/></gold>");
        files.write("ini/levels.xml", "<levels><level_1 fuel=\"2\" fuelhard=\"3\"/></levels>");
        files.write("ini/skills.xml", "<skills><distance_to_road value=\"60\"/></skills>");
        files.write("ini/bonusitems.xml", "<bonusitems/>");
        // Start-up sets the sound macros from "ini/sounds.xml"; the facade
        // hears only files that exist.
        for (const char* sound : {"wave_start", "player_damage", "Building", "Clearing"})
            files.write(std::string("audio/sound/") + sound + ".m4a", "not decoded by the recording facade");
        engine::xmlLoader::set_macro("sound_wavestart", "audio/sound/wave_start.m4a");
        engine::xmlLoader::set_macro("sound_gameplayerdamage", "audio/sound/player_damage.m4a");
        engine::AudioEngine::shared()->setFacade(&audio);
        setAnalyticsListener([this](const ParamCollection& record) { analytics.push_back(record); });
    }
    ~BoardFixture() override {
        host.reset();
        board.reset();
        engine::WaveGenerator::shared()->clear();
        engine::WaveGenerator::shared()->resume();
        setAnalyticsListener(nullptr);
        engine::AudioEngine::shared()->setFacade(engine::SimpleAudioEngine::getInstance());
        engine::xmlLoader::erase_macro("sound_wavestart");
        engine::xmlLoader::erase_macro("sound_gameplayerdamage");
        // The units reached for the Director, and so for its shader and
        // texture caches, without a GL context: the caches go with it, so a
        // later test that draws builds them afresh.
        if (engine::Director* director = engine::Director::findInstance()) {
            director->end();
            director->mainLoop();
        }
    }

    // The board reads the strike figures and bonus items written so far. A
    // test may make a board of its own class.
    template <class Board = engine::GameBoard>
    void makeBoard() {
        // The old host goes first: it clears the current host as it goes.
        host.reset();
        board = std::make_unique<Board>();
        board->clear();
        host = std::make_unique<RecordingLevelHost>(*board);
    }

    // The tower catalogue of the board's tests: "gun", three levels priced
    // 70, 110 and 160 gear, sold back at 0.6 of the price, dug places at 150
    // gear. Its level files differ in reach (100, 110, 120) and aim: they
    // sleep, cock for 0.3 s on a target and fire. The catalogue is read once
    // for the whole test program, so every test that builds towers writes
    // this same one.
    void writeTowers() {
        files.write("ini/towers.xml",
                    "<towers digcost=\"150\"><tower name=\"gun\"><cost value=\"70,110,160\"/>"
                    "<costlab value=\"0,100,250\"/><sell value=\"0.6\"/><minlevel value=\"0\"/>"
                    "</tower></towers>");
        for (int level = 1; level <= 3; ++level) {
            files.write("ini/units/gun" + std::to_string(level) + ".xml",
                        "<unit name=\"gun\" unittype=\"tower\" radius=\"" + std::to_string(90 + 10 * level) +
                            "\"" + (level == 1 ? " maxlevel=\"3\"" : "") +
                            "><effects><positive damage=\"5\"/></effects><machine_unit><transitions>"
                            "<sleep seetarget=\"cocking\"/><cocking ready=\"readyfire\"/></transitions>"
                            "<params><state_readyfire delay=\"0\" charge_volume=\"1\"/>"
                            "<state_charging duration=\"1\"/><state_cocking duration=\"0.3\"/></params>"
                            "</machine_unit></unit>");
        }
    }

    void writeLevel(int index, const std::string& xml) {
        files.write("ini/maps/map" + std::to_string(index) + ".xml", xml);
    }

    static engine::WaveGenerator& waves() { return *engine::WaveGenerator::shared(); }

    RecordingAudio audio;
    std::vector<ParamCollection> analytics;
    std::unique_ptr<engine::GameBoard> board;
    std::unique_ptr<RecordingLevelHost> host;
};

}  // namespace testsupport
