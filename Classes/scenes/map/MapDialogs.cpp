#include "Classes/scenes/map/MapDialogs.h"

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"

namespace engine::mapdialogs {

IntrusivePtr<Layer> create(Dialog which) {
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kRequestEvent, &which);
    return {};
}

}  // namespace engine::mapdialogs
