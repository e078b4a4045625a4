/*
 * A single instance serves the screens. Ad requests go straight to the platform bridge, and
 * rewards are capped before they reach the fuel counter. Each page opener reads its address from
 * the current deployment settings at call time, so a page can open only after
 * DeploymentSettings::loadCurrent has set it.
 */
#include "Classes/plugins/PlatformLinks.h"

#include <string>

#include "Classes/plugins/AppController.h"
#include "Classes/plugins/DeploymentSettings.h"
#include "Classes/plugins/PlatformBridge.h"
#include "Classes/support/ScoreByTime.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/base/Log.h"

namespace {

// Logged by the key's name alone: the address is the deployment's.
bool openPage(const std::string& address, const char* key) {
    // An empty address means the deployment did not set this page; the system is not asked to open
    // anything.
    if (address.empty()) {
        engine::log("PlatformLinks: no %s in the deployment settings; nothing opened", key);
        return false;
    }
    if (AppController::openURL(address.c_str())) return true;
    engine::log("PlatformLinks: the %s did not open", key);
    return false;
}

}  // namespace

PlatformLinks& PlatformLinks::getInstance() {
    // A function-local static, built on the first call and kept for the rest of the program.
    static PlatformLinks links;
    return links;
}

void PlatformLinks::showInterstitial() {
    platformShowInterstitial();
}

void PlatformLinks::showRewardedVideo() {
    platformShowRewardedVideo();
}

void PlatformLinks::giveVideoReward(int amount) {
    if (amount <= 0) {
        engine::log("PlatformLinks::giveVideoReward: %d is no reward; ignored", amount);
        return;
    }
    // With a maximum of 50, an amount of 80 logs the cut and adds 50.
    const int maxFuel = engine::ScoreByTime::shared()->getMaxFuel();
    if (amount > maxFuel) {
        engine::log("PlatformLinks::giveVideoReward: %d is above the fuel maximum; %d given", amount,
                    maxFuel);
        amount = maxFuel;
    }
    engine::ScoreCounter::shared()->add(engine::ScoreCounter::kFuel, amount, true);
}

bool PlatformLinks::openMoreGamesPage() {
    return openPage(DeploymentSettings::current().makerStorePage, DeploymentSettings::kMakerStorePageKey);
}

bool PlatformLinks::openGamePage() {
    return openPage(DeploymentSettings::current().gameStorePage, DeploymentSettings::kGameStorePageKey);
}

bool PlatformLinks::openSocialPage() {
    return openPage(DeploymentSettings::current().socialPage, DeploymentSettings::kSocialPageKey);
}
