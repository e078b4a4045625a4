// A fixture for drawing sheet frames: a 128 x 128 headless view, the sheet of
// SpriteSheetFixture.h read into the sprite-frame cache, and a running scene
// whose frames are read back before the swap.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerCustom.h"
#include "tests/engine/2d/SpriteSheetFixture.h"
#include "tests/engine/renderer/GLContextTest.h"

namespace spritesheet {

using namespace engine;

inline const Color4B kBackground(0, 0, 0, 255);

class SpriteSceneTest : public engine::testing_gl::GLContextTest {
protected:
    static constexpr int kView = 128;

    void SetUp() override {
        setUpView(kView, kView);
        write(dir);
        FileUtils::getInstance()->setSearchPaths({dir.path()});
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("aliases.plist");
        scene = Scene::create();
        director->runWithScene(scene);
        glClearColor(0, 0, 0, 1);
    }

    // A sprite of the named frame with its lower-left corner at (x, y).
    Sprite* frameSprite(const std::string& name, float x = 0, float y = 0) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(name);
        EXPECT_NE(sprite, nullptr) << name;
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setPosition(x, y);
        return sprite;
    }

    // One Director frame; the pixels at `points` as they were drawn.
    std::vector<Color4B> frame(const std::vector<std::pair<int, int>>& points) {
        std::vector<Color4B> seen;
        EventListenerCustom* listener =
            director->getEventDispatcher()->addCustomEventListener("director_after_draw", [&](EventCustom*) {
                for (const auto& [x, y] : points)
                    seen.push_back(pixel(x, y));
            });
        director->drawScene();
        director->getEventDispatcher()->removeEventListener(listener);
        return seen;
    }

    // One Director frame; how many of its pixels have the colour.
    int frameCount(const Color4B& colour) {
        int count = 0;
        EventListenerCustom* listener =
            director->getEventDispatcher()->addCustomEventListener("director_after_draw", [&](EventCustom*) {
                std::vector<Color4B> pixels(kView * kView);
                glReadPixels(0, 0, kView, kView, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
                for (const Color4B& seen : pixels)
                    count += seen == colour;
            });
        director->drawScene();
        director->getEventDispatcher()->removeEventListener(listener);
        return count;
    }

    testsupport::TempDirectory dir;
    Scene* scene = nullptr;
};

}  // namespace spritesheet
