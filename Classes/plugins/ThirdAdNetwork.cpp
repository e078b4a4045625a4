/*
 * Empty stubs: each request is swallowed and availability is always false.
 */
#include "Classes/plugins/ThirdAdNetwork.h"

void thirdAdNetworkShowInterstitial() {}

void thirdAdNetworkPlayVideo(const std::function<void(bool)>&) {}

void thirdAdNetworkFreeGold() {}

bool thirdAdNetworkIsVideoAvailable() {
    return false;
}
