// The save file behind the lower layers' seams.
#include "Classes/support/SaveFileBindings.h"

#include <string>

#include "Classes/support/UserData.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "qk/AudioEngine.h"

namespace engine {

void bindSaveFileToServices() {
    AudioEngine::bindSaveFile(
        [](const std::string& key, int defaultValue) { return UserData::shared()->get(key, defaultValue); },
        [](const std::string& key, int value) { UserData::shared()->write(key, value); });
    // The frame's writes go to the disk together, once the frame is drawn.
    Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "director_after_draw", [](EventCustom*) { UserData::shared()->endFrame(); });
}

}  // namespace engine
