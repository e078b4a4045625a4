/*
 * Builds the map's dialogs: each request is first announced to listeners, then answered with a new
 * layer of the matching class, or with none for a value the switch does not name.
 */
#include "Classes/scenes/map/MapDialogs.h"

#include "Classes/scenes/lab/Laboratory.h"
#include "Classes/scenes/rewards/FacebookShare.h"
#include "Classes/scenes/rewards/RateMeLayer.h"
#include "Classes/scenes/selecthero/SelectHero.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"

namespace engine::mapdialogs {

IntrusivePtr<Layer> create(Dialog which) {
    // The listeners receive the address of this call's own copy of `which`, so it can be read only
    // while they run.
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kRequestEvent, &which);
    switch (which) {
        case Dialog::Laboratory:
            return Laboratory::create();
        case Dialog::HeroRoom:
            return SelectHero::create();
        case Dialog::RateMe:
            return RateMeLayer::create();
        case Dialog::FacebookShare:
            return FacebookShare::create();
    }
    return {};
}

}  // namespace engine::mapdialogs
