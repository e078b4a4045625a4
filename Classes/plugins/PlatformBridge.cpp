/*
 * Forwards the game's ad calls to AppController's static entry points. Only video playback uses
 * the controller instance, to store its callbacks before the request goes out.
 */
#include "Classes/plugins/PlatformBridge.h"

#include "Classes/plugins/AppController.h"

void platformShowInterstitial() {
    AppController::showInterstitialAd();
}

void platformShowMoreApps() {
    AppController::showMoreAppsAd();
}

void platformShowRewardedVideo() {
    AppController::showRewardedVideoAd();
}

void platformPlayVideo(const std::function<void(bool)>& onClosed, const std::function<void()>& onWillShow) {
    if (AppController* controller = AppController::getInstance()) {
        controller->videoClosedCallback = onClosed;
        controller->videoWillShowCallback = onWillShow;
    }
    AppController::playVideoAd();
}

bool platformIsVideoAvailable() {
    // A fixed answer, so callers always take videos as unavailable.
    return false;
}

std::string platformAdSetting(const std::string& key) {
    return AppController::adSetting(key);
}

void notifyPlatform(const std::string&) {}
