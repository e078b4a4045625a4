// The level scene's screen tests start from here: level 1 as the launch
// opens it, the frame by which the opening camera flight has ended, and
// fingers made by hand where a test needs exact distances.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Classes/scenes/gamegs/GameGS.h"
#include "engine/base/Director.h"
#include "engine/base/EventCustom.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Touch.h"
#include "engine/platform/GLView.h"
#include "engine/platform/SimpleAudioEngine.h"
#include "engine/renderer/TextureCache.h"
#include "qk/ImageManager.h"
#include "qk/IntrusivePtr.h"
#include "tests/Classes/scenes/ScreenTest.h"

namespace testsupport {

// Notes the sound effects asked for and what is done to them all; plays
// nothing.
class RecordingEffects : public engine::SimpleAudioEngine {
public:
    unsigned int playEffect(const char* path, bool, float, float, float) override {
        calls.push_back(std::string("play ") + path);
        return 1;
    }
    void pauseAllEffects() override { calls.push_back("pause"); }
    void resumeAllEffects() override { calls.push_back("resume"); }
    void stopAllEffects() override { calls.push_back("stop"); }
    std::vector<std::string> calls;
};

class LevelScreen : public ScreenTest {
protected:
    // The board's first step (frame 2) announces the first wave; the flight
    // waits 1 s and glides for 1.5 s, at 60 frames a second.
    static constexpr int kFlightStart = 2;
    static constexpr int kAfterFlight = 160;

    // The level-loading scene loads a tower's sheets when it is first
    // built; without it the launch loads the minigun's for the towers the
    // tests make.
    LevelScreen() {
        startInLevelOne = true;
        declineTutorials();
        afterLaunch = [this] {
            engine::ImageManager::shared()->loadAtlas("images/towers/minigun.plist", "minigun");
        };
    }

    static engine::GameGS& game() {
        engine::GameGS* game = engine::GameGS::getInstance();
        EXPECT_NE(game, nullptr);
        return *game;
    }

    // Where a node of the map shows on the screen.
    static engine::Vec2 onScreen(const engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    static engine::Vec2 onScreen(const engine::Vec2& mapPoint) {
        return game().getMainLayer()->convertToWorldSpace(mapPoint);
    }

    // A finger that went down at `from` and is now at `to`, in scene points.
    static IntrusivePtr<engine::Touch> finger(const engine::Vec2& from, const engine::Vec2& to, int id = 7) {
        const float height =
            engine::Director::getInstance()->getOpenGLView()->getDesignResolutionSize().height;
        IntrusivePtr<engine::Touch> touch(new engine::Touch());
        touch->release();
        touch->setTouchInfo(id, from.x, height - from.y);
        touch->setTouchInfo(id, to.x, height - to.y);
        return touch;
    }

    // The map's handlers for one finger from `from` to `to`, as the map
    // listener would hand it over.
    static void mapTouch(const engine::Vec2& from, const engine::Vec2& to) {
        const IntrusivePtr<engine::Touch> touch = finger(from, from);
        game().onTouchesBegan({touch.ptr()}, nullptr);
        touch->setTouchInfo(touch->getID(), to.x, touch->getLocationInView().y - (to.y - from.y));
        game().onTouchesMoved({touch.ptr()}, nullptr);
        game().onTouchesEnded({touch.ptr()}, nullptr);
    }

    // The back key (Escape on this platform) pressed and let go.
    static void backKey() {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.windowID = view()->getWindow()->getWindowId();
            event.key.keysym.sym = SDLK_ESCAPE;
            event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
    }

    // Whether the sprite shows the picture of that file: the file's own
    // texture, as a sprite given the file by name has it, or the image
    // manager's picture of that name, the texture and the part of it (on
    // the level's shared page other pictures share the texture).
    static bool shows(const engine::Sprite* sprite, const std::string& image) {
        if (!sprite || !sprite->getTexture()) return false;
        engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
        if (sprite->getTexture() == cache->getTextureForKey(image)) return true;
        const engine::Sprite* picture = engine::ImageManager::sprite(image);
        return sprite->getTexture() == picture->getTexture() &&
               sprite->getTextureRect().equals(picture->getTextureRect());
    }
    // The children of the scene layer showing the image (the tap markers).
    static int markersOf(const std::string& image) {
        int count = 0;
        for (engine::Node* child : game().getChildren()) {
            if (shows(dynamic_cast<engine::Sprite*>(child), image)) ++count;
        }
        return count;
    }
};

}  // namespace testsupport
