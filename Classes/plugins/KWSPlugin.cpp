/*
 * Routes each ad request by reading that kind of ad's setting through the stored reader on every
 * call, so a change in the settings applies from the next request. The free-gold offer always goes
 * to the third network and more-apps always to the platform, whatever the settings say.
 */
#include "Classes/plugins/KWSPlugin.h"

#include <utility>

#include "Classes/plugins/PlatformBridge.h"
#include "Classes/plugins/ThirdAdNetwork.h"
#include "engine/base/Log.h"

namespace {

constexpr const char* kThirdNetwork = "supersonic";

}  // namespace

// An empty reader falls back to the platform's settings map, so _setting can always be called.
KWSPlugin::KWSPlugin(SettingReader setting) : _setting(setting ? std::move(setting) : platformAdSetting) {}

void KWSPlugin::showInterstitial() {
    if (_setting("ads_interstitial") != kThirdNetwork)
        platformShowInterstitial();
    else
        thirdAdNetworkShowInterstitial();
}

void KWSPlugin::playAdVideo(const std::function<void(bool)> onClosed,
                            const std::function<void()> onWillShow) {
    engine::log("KWSPlugin::playAdVideo");
    const std::string network = _setting("ads_video");
    engine::log("KWSPlugin::playAdVideo use [%s]", network.c_str());
    // Any other value, an empty setting included, keeps the platform's network, which then
    // receives both callbacks as given.
    if (network != kThirdNetwork) {
        platformPlayVideo(onClosed, onWillShow);
        return;
    }
    if (onWillShow) onWillShow();
    thirdAdNetworkPlayVideo([onClosed](bool completed) {
        if (onClosed) onClosed(completed);
    });
}

void KWSPlugin::showFreeGoldOffer() {
    thirdAdNetworkFreeGold();
}

void KWSPlugin::showMoreApps() {
    platformShowMoreApps();
}

bool KWSPlugin::isVideoAvailabled() {
    const std::string network = _setting("ads_video");
    if (network != kThirdNetwork) {
        engine::log("KWSPlugin::isVideoAvailabled use [%s]", network.c_str());
        return platformIsVideoAvailable();
    }
    engine::log("KWSPlugin::isVideoAvailabled use supersonic");
    return thirdAdNetworkIsVideoAvailable();
}
