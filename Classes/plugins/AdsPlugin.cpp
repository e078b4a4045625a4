/*
 * The base facade: the constructor and destructor keep the one instance pointer, and the default
 * video, offer and more-apps calls do nothing.
 */
#include "Classes/plugins/AdsPlugin.h"

#include "engine/base/Assert.h"

namespace {

AdsPlugin* instance = nullptr;

}  // namespace

AdsPlugin::AdsPlugin() {
    ENGINE_ASSERT(instance == nullptr);
    instance = this;
}

AdsPlugin::~AdsPlugin() {
    ENGINE_ASSERT(instance != nullptr);
    instance = nullptr;
}

AdsPlugin* AdsPlugin::shared() {
    ENGINE_ASSERT(instance);
    return instance;
}

void AdsPlugin::setInstance(AdsPlugin* plugin) {
    ENGINE_ASSERT(instance == plugin);
}

// onClosed and onWillShow are never called here.
void AdsPlugin::playAdVideo(const std::function<void(bool)>, const std::function<void()>) {}

void AdsPlugin::showFreeGoldOffer() {}

void AdsPlugin::showMoreApps() {}

bool AdsPlugin::isVideoAvailabled() {
    return true;
}
