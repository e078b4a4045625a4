// A scene shaped like a battle: a map, 150 units each with a two-sprite
// health bar and 20 towers interleaved by y on one layer, 60 shots, three
// progress timers and 10 HUD sprites. Units, towers, bars and shots take
// their frames from one sheet texture, the HUD from a second one. Used to
// count the draw calls of a realistic frame and the allocations of an idle
// one.
#pragma once

#include <vector>

#include "engine/2d/Layer.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/renderer/Texture2D.h"

namespace battlescene {

using namespace engine;

// A size x size texture of one colour (autoreleased).
inline Texture2D* sheetTexture(int size, Color4B colour) {
    std::vector<Color4B> pixels(static_cast<std::size_t>(size * size), colour);
    auto* texture = new Texture2D();
    texture->initWithData(pixels.data(), pixels.size() * 4, Texture2D::PixelFormat::RGBA8888, size, size,
                          Size(static_cast<float>(size), static_cast<float>(size)));
    texture->autorelease();
    return texture;
}

inline SpriteFrame* frameOf(Texture2D* sheet, float x, float y, float w, float h) {
    return SpriteFrame::createWithTexture(sheet, Rect(x, y, w, h), false, Vec2(), Size(w, h));
}

struct Battle {
    Scene* scene = nullptr;
    std::vector<Sprite*> units;
};

// Fills a window of width x height points.
inline Battle build(float width, float height) {
    Battle battle;
    battle.scene = Scene::create();
    Texture2D* map = sheetTexture(64, Color4B(40, 90, 40, 255));
    Texture2D* units = sheetTexture(128, Color4B(200, 60, 60, 255));
    Texture2D* hud = sheetTexture(64, Color4B(60, 60, 200, 255));

    Sprite* ground = Sprite::createWithTexture(map);
    ground->setAnchorPoint(Vec2(0, 0));
    ground->setScale(width / 64, height / 64);
    battle.scene->addChild(ground, -1);

    Layer* objects = Layer::create();
    battle.scene->addChild(objects);
    SpriteFrame* unitFrame = frameOf(units, 0, 0, 24, 24);
    SpriteFrame* towerFrame = frameOf(units, 32, 0, 40, 48);
    SpriteFrame* barBack = frameOf(units, 0, 64, 20, 3);
    SpriteFrame* barFront = frameOf(units, 0, 70, 20, 3);
    SpriteFrame* shotFrame = frameOf(units, 80, 64, 6, 6);
    for (int i = 0; i < 170; ++i) {
        const bool tower = i % 9 == 4 && i / 9 < 20;
        Sprite* object = Sprite::createWithSpriteFrame(tower ? towerFrame : unitFrame);
        const float x = 20 + static_cast<float>((i * 37) % static_cast<int>(width - 40));
        const float y = 20 + static_cast<float>((i * 53) % static_cast<int>(height - 40));
        object->setPosition(x, y);
        // Lower on the screen is nearer: drawn later.
        objects->addChild(object, -static_cast<int>(y));
        if (!tower) {
            Sprite* back = Sprite::createWithSpriteFrame(barBack);
            back->setPosition(12, 28);
            object->addChild(back);
            Sprite* front = Sprite::createWithSpriteFrame(barFront);
            front->setPosition(10, 1.5f);
            back->addChild(front);
            battle.units.push_back(object);
        }
    }
    for (int i = 0; i < 60; ++i) {
        Sprite* shot = Sprite::createWithSpriteFrame(shotFrame);
        shot->setPosition(30 + static_cast<float>((i * 71) % static_cast<int>(width - 60)),
                          30 + static_cast<float>((i * 29) % static_cast<int>(height - 60)));
        objects->addChild(shot, 1000);
    }

    Layer* interface = Layer::create();
    battle.scene->addChild(interface, 1);
    for (int i = 0; i < 3; ++i) {
        ProgressTimer* timer =
            ProgressTimer::create(Sprite::createWithSpriteFrame(frameOf(hud, 0, 0, 32, 32)));
        timer->setPosition(40 + 40.0f * static_cast<float>(i), height - 40);
        timer->setPercentage(30.0f * static_cast<float>(i + 1));
        interface->addChild(timer);
    }
    for (int i = 0; i < 10; ++i) {
        Sprite* icon = Sprite::createWithSpriteFrame(frameOf(hud, 32, 0, 24, 24));
        icon->setPosition(200 + 30.0f * static_cast<float>(i), height - 30);
        interface->addChild(icon);
    }
    return battle;
}

}  // namespace battlescene
