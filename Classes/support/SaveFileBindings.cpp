// The save file behind the lower layers' seams.
#include "Classes/support/SaveFileBindings.h"

#include <string>

#include "Classes/support/UserData.h"
#include "qk/AudioEngine.h"

namespace engine {

void bindSaveFileToServices() {
    AudioEngine::bindSaveFile(
        [](const std::string& key, int defaultValue) { return UserData::shared()->get(key, defaultValue); },
        [](const std::string& key, int value) { UserData::shared()->write(key, value); });
}

}  // namespace engine
