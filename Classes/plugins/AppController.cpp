/*
 * The ads glue logs each request instead of reaching a network. The static notification functions
 * reach the one delegate recorded by the constructor, whose two callback fields hold the latest
 * video request's handlers. openURL passes the address to the engine application, and adSetting
 * answers from a fixed map of defaults.
 */
#include "Classes/plugins/AppController.h"

#include <map>

#include "Classes/plugins/DeploymentSettings.h"
#include "Classes/plugins/PlatformLinks.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"

namespace {

constexpr const char* kHomeScreen = "Home Screen";
constexpr const char* kItemStore = "Item Store";

AppController* delegate = nullptr;

}  // namespace

AppController::AppController() {
    ENGINE_ASSERT(delegate == nullptr);
    delegate = this;
}

AppController::~AppController() {
    // Cleared unconditionally; with one controller at a time this is the recorded one.
    delegate = nullptr;
}

AppController* AppController::getInstance() {
    return delegate;
}

void AppController::startAds(const DeploymentSettings& settings) {
    // A missing or malformed id gives the first message; only the key names are printed.
    if (!settings.hasValidAdIds()) {
        engine::log(
            "AppController: no valid %s and %s in the deployment settings; the ad network is not started and "
            "caches nothing",
            DeploymentSettings::kAdAppIdKey, DeploymentSettings::kAdAppSignatureKey);
        return;
    }
    engine::log(
        "AppController: the ad ids are set, but no ad network runs on this platform; nothing is "
        "started or cached at [%s] or [%s]",
        kHomeScreen, kItemStore);
}

void AppController::showInterstitialAd() {
    engine::log("AppController: show an interstitial at [%s]: no ad network on this platform", kHomeScreen);
}

void AppController::showMoreAppsAd() {
    engine::log("AppController: show the more-apps wall at [%s]: none available", kHomeScreen);
}

void AppController::showRewardedVideoAd() {
    engine::log("hackyhack - show Reward Video");
    engine::log("AppController: show a rewarded video at [%s]: no ad network on this platform", kItemStore);
}

void AppController::playVideoAd() {
    engine::log("AppController: play a video ad: the video network has no cached ad");
}

bool AppController::openURL(const char* text) {
    engine::Application* application = engine::Application::getInstance();
    if (!text || !application) {
        // The message names what is missing: a null address says "address", a present address with
        // no application says "application".
        engine::log("AppController: no %s to open a page with", text ? "application" : "address");
        return false;
    }
    return application->openURL(text);
}

std::string AppController::adSetting(const std::string& key) {
    // Rewriting on each call means no earlier change to the defaults survives a read; each
    // distinct unknown key stays in the map.
    static std::map<std::string, std::string> settings;
    settings["use_Ogury"] = "true";
    settings["use_Supersonic"] = "true";
    settings["use_Supersonic_Offerwall"] = "true";
    settings["ads_interstitial"] = "supersonic";
    settings["ads_video"] = "supersonic";
    return settings[key];
}

void AppController::videoAdWillShow() {
    // A copy: the callback may start another request, which replaces it.
    if (delegate && delegate->videoWillShowCallback) {
        const std::function<void()> callback = delegate->videoWillShowCallback;
        callback();
    }
}

void AppController::videoAdDidClose(bool completed) {
    if (delegate && delegate->videoClosedCallback) {
        const std::function<void(bool)> callback = delegate->videoClosedCallback;
        // Same copy as above, for the close callback with the completion flag.
        callback(completed);
    }
}

void AppController::rewardedVideoCompleted(int amount) {
    // The reward amount is handed on unchanged to PlatformLinks.
    PlatformLinks::getInstance().giveVideoReward(amount);
}

void AppController::rewardedVideoFailedToLoad() {
    // Only logged; no callback or reward follows.
    engine::log("hackyhack - Reward Video Fail");
}
