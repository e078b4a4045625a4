// Level 1 with waves of a test's own, for the tests of the waves and the end
// of the level: the shipped level file with its normal-mode waves replaced,
// the level's tutorial events counted through a catalogue of windows that
// never show, and the sounds recorded instead of played.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/TutorialManager.h"
#include "engine/platform/SimpleAudioEngine.h"
#include "qk/AudioEngine.h"
#include "tests/Classes/scenes/gamegs/LevelScreen.h"

namespace testsupport {

// Keeps the music and the effects asked for by file name, and plays nothing.
class RecordingLevelAudio : public engine::SimpleAudioEngine {
public:
    void playBackgroundMusic(const char* path, bool) override {
        music.push_back(std::filesystem::path(path).filename().string());
    }
    void stopBackgroundMusic() override { music.push_back("stop"); }
    unsigned int playEffect(const char* path, bool, float, float, float) override {
        effects.push_back(std::filesystem::path(path).filename().string());
        return 1;
    }
    int effectsNamed(const std::string& name) const {
        int count = 0;
        for (const std::string& effect : effects)
            count += effect == name ? 1 : 0;
        return count;
    }
    std::vector<std::string> music;
    std::vector<std::string> effects;
};

class WaveScreen : public LevelScreen {
protected:
    // The level's tutorial events the tests count.
    static constexpr const char* kEvents[] = {"level0_enter",      "level0_waveicon",   "level0_startwave",
                                              "level0_startwave0", "level0_startwave1", "level0_buildtower"};

    WaveScreen() {
        mirrorAssets();
        countLevelEvents();
        afterLaunch = [this, listen = afterLaunch] {
            listen();
            engine::AudioEngine::shared()->setFacade(&audio);
            // An earlier launch in this process asked for a track too.
            engine::AudioEngine::shared()->playMusic("", false);
            engine::TutorialManager::shared()->load();
        };
    }
    ~WaveScreen() override {
        engine::AudioEngine::shared()->setFacade(engine::SimpleAudioEngine::getInstance());
        // The catalogue read here goes with this test's files.
        engine::TutorialManager::shared()->load();
    }

    // Level 1 with these normal-mode waves (the elements inside "waves").
    void useWaves(const std::string& waves) {
        std::ifstream file(std::filesystem::path(std::getenv("GEARFRONT_SOURCE_DIR")) /
                           "assets/ini/maps/map0.xml");
        std::stringstream text;
        text << file.rdbuf();
        std::string level = text.str();
        const std::size_t begin = level.find("<waves ");
        const std::size_t end = level.find("</waves>", begin);
        ASSERT_NE(end, std::string::npos);
        level.replace(begin, end - begin, "<waves defaultdelayonewave=\"30\">" + waves);
        replaceAsset("ini/maps/map0.xml", level);
    }

    // How often the level sent the event.
    int heard(const std::string& event) {
        // Each window counts one when it opens and one when the next event
        // closes it.
        return (save().get("tutorial" + event, 0) + 1) / 2;
    }

    RecordingLevelAudio audio;

private:
    // Each event opens a window of its own name that is never shown, so
    // that the next event closes it and any event may open its own again.
    void countLevelEvents() {
        std::string list;
        std::string run;
        for (const char* event : kEvents) {
            list += std::string("<") + event +
                    " filename=\"ini/tutorial/probe.xml\" count=\"9999\" forced=\"yes\"/>";
            run += std::string("<") + event + " value=\"" + event + "\"/>";
        }
        replaceAsset("ini/tutorial/tutorials.xml", "<tutorials><list>" + list + "</list><events><run>" + run +
                                                       "</run></events></tutorials>");
        replaceAsset("ini/tutorial/probe.xml", "<tutorial/>");
    }
};

}  // namespace testsupport
