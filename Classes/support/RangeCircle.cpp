// The one range circle, released at the Director's purge with the rest of
// the engine's objects.
#include "Classes/support/RangeCircle.h"

#include <cmath>
#include <utility>

#include "Classes/game/LevelHost.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "qk/ImageManager.h"
#include "qk/IntrusivePtr.h"

namespace engine {

namespace {

constexpr const char* kImage = "images/gamescene/circle.png";

// Never destroyed: a sprite released during the program's exit would outlive
// the engine it belongs to. The purge lets go of it instead.
IntrusivePtr<Sprite>& circle() {
    static auto* sprite = new IntrusivePtr<Sprite>();
    return *sprite;
}

Sprite& madeCircle() {
    if (!circle()) {
        circle() = ImageManager::sprite(kImage);
        static bool releaseBooked = false;
        if (!std::exchange(releaseBooked, true)) Director::addPurgeHook([] { circle() = nullptr; });
    }
    return *circle();
}

}  // namespace

void showRangeCircle(const Vec2& position, float radius) {
    if (!std::isfinite(radius) || radius < 0.0f) {
        log("showRangeCircle: radius %g is not a distance; the circle is not shown",
            static_cast<double>(radius));
        return;
    }
    Sprite& sprite = madeCircle();
    const Size& size = sprite.getContentSize();
    // A missing image gives an empty sprite, which draws nothing at any scale.
    if (size.width > 0.0f && size.height > 0.0f) {
        sprite.setScaleX(radius / (size.width / 2.0f));
        sprite.setScaleY(radius / (size.height / 2.0f) * 0.5f);
    }
    sprite.setPosition(position);
    sprite.removeFromParent();
    if (LevelHost* host = LevelHost::current()) host->addObject(&sprite);
}

void hideRangeCircle() {
    LevelHost* host = LevelHost::current();
    if (circle() && host) host->removeObject(circle().ptr());
}

bool isRangeCircleHidden() {
    ENGINE_ASSERT(circle());
    return circle()->getParent() == nullptr;
}

}  // namespace engine
