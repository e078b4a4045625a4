// The world map's screen tests start from here: the map pushed over the
// main menu at launch (the menu under it never enters), on a mirror of the
// shipped assets; the dialogs the map asks for, recorded with the time they
// were asked; the music; and tutorial events that a test chooses to have
// taken, each through a window of its own name that is never drawn.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/TutorialManager.h"
#include "Classes/scenes/map/MapDialogs.h"
#include "Classes/scenes/map/MapLayer.h"
#include "engine/base/Director.h"
#include "engine/base/EventCustom.h"
#include "engine/base/EventDispatcher.h"
#include "engine/platform/SimpleAudioEngine.h"
#include "qk/AudioEngine.h"
#include "qk/SmartScene.h"
#include "tests/Classes/scenes/ScreenTest.h"

namespace testsupport {

// Keeps the music and the effects asked for by file name and plays nothing.
class RecordingMapAudio : public engine::SimpleAudioEngine {
public:
    void playBackgroundMusic(const char* path, bool loop) override {
        music.push_back(std::filesystem::path(path).filename().string() + (loop ? " (loop)" : ""));
    }
    unsigned int playEffect(const char* path, bool, float, float, float) override {
        effects.push_back(std::filesystem::path(path).filename().string());
        return 1;
    }
    std::vector<std::string> music;
    std::vector<std::string> effects;
};

// A layout broken on purpose: one text of the shipped file replaced, and
// the assertion's message expected to follow.
struct BrokenLayout {
    const char* name;
    const char* from;
    const char* to;
    const char* message;
};

class MapScreen : public ScreenTest {
protected:
    using Dialog = engine::mapdialogs::Dialog;

    // A dialog the map asked for, and the Director's frame count then.
    struct Request {
        Dialog dialog;
        int frame;
    };

    MapScreen() {
        mirrorAssets();
        declineTutorials();
        takeEvents({});
        afterLaunch = [this] {
            engine::AudioEngine::shared()->setFacade(&audio);
            // An earlier launch in this process asked for a track too.
            engine::AudioEngine::shared()->playMusic("", false);
            engine::TutorialManager::shared()->load();
            // After the launch, which grants a new player's gold.
            if (goldAtLaunch >= 0)
                engine::ScoreCounter::shared()->set(engine::ScoreCounter::kGold, goldAtLaunch, true);
            engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
                engine::mapdialogs::kRequestEvent, [this](engine::EventCustom* event) {
                    requests.push_back({*static_cast<Dialog*>(event->getUserData()),
                                        static_cast<int>(engine::Director::getInstance()->getTotalFrames())});
                });
            if (openMapAtLaunch) {
                const IntrusivePtr<engine::SmartScene> map = engine::MapLayer::createScene();
                ASSERT_TRUE(map);
                launchFlag = dynamic_cast<engine::MapLayer*>(map->getMainLayer())
                                 ->getLocationsMenu()
                                 ->getItemByIndex(0);
                engine::Director::getInstance()->pushScene(map.ptr());
            }
        };
    }
    ~MapScreen() override {
        engine::AudioEngine::shared()->setFacade(engine::SimpleAudioEngine::getInstance());
        // The catalogue read here goes with this test's files.
        engine::TutorialManager::shared()->load();
    }

    // The tutorial catalogue takes exactly these events, every time they
    // come: each opens a window of its name, attached to the scene but
    // empty, which the next taken event closes.
    void takeEvents(const std::set<std::string>& events) {
        std::string list;
        std::string run;
        std::string close;
        for (const std::string& event : events) {
            list += "<" + event + " filename=\"ini/tutorial/probe.xml\" count=\"9999\" forced=\"yes\"/>";
            run += "<" + event + " value=\"" + event + "\"/>";
            for (const std::string& open : events)
                close += "<" + event + " value=\"" + open + "\"/>";
        }
        replaceAsset("ini/tutorial/tutorials.xml", "<tutorials><list>" + list + "</list><events><run>" + run +
                                                       "</run><close>" + close +
                                                       "</close></events></tutorials>");
        replaceAsset("ini/tutorial/probe.xml", "<tutorial parent=\".\"/>");
    }
    // How often a taken event came.
    int heard(const std::string& event) { return (save().get("tutorial" + event, 0) + 1) / 2; }

    static engine::MapLayer& map() {
        engine::MapLayer* map = runningMap();
        EXPECT_NE(map, nullptr);
        return *map;
    }
    // The open choose window; null when none is.
    static engine::NodeExt* chooseWindow() {
        engine::Node* scene = engine::Director::getInstance()->getRunningScene();
        return scene ? dynamic_cast<engine::NodeExt*>(scene->getChildByName("choose")) : nullptr;
    }
    static engine::Node* flag(int level) {
        return map().getLocationsMenu()->getItemByName("flag" + std::to_string(level));
    }
    // The dialog of that class open over the map; null when none is.
    template <class T>
    static T* openDialog() {
        engine::Node* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren()) {
            if (auto* dialog = dynamic_cast<T*>(child)) return dialog;
        }
        return nullptr;
    }
    // The shipped layout with the break in place of its text.
    void breakLayout(const std::string& relative, const BrokenLayout& broken) {
        std::string layout = readAsset(relative);
        const std::size_t at = layout.find(broken.from);
        ASSERT_NE(at, std::string::npos) << broken.from;
        layout.replace(at, std::string(broken.from).size(), broken.to);
        replaceAsset(relative, layout);
    }
    // How often the map asked for the dialog.
    int asked(Dialog dialog) const {
        int count = 0;
        for (const Request& request : requests)
            count += request.dialog == dialog ? 1 : 0;
        return count;
    }

    bool openMapAtLaunch = true;
    // The gold the player has once the game is up; -1 leaves it.
    int goldAtLaunch = -1;
    // The first flag as the map's creation built it.
    IntrusivePtr<engine::Node> launchFlag;
    std::vector<Request> requests;
    RecordingMapAudio audio;
};

}  // namespace testsupport
