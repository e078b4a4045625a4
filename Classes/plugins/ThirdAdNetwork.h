// The entry points of the third ad network, which the ads plugin picks with
// the setting "supersonic". The network is not part of this platform: the
// entries do nothing, a video's completion is dropped, and no video is ever
// available.
#pragma once

#include <functional>

void thirdAdNetworkShowInterstitial();
void thirdAdNetworkPlayVideo(const std::function<void(bool)>& completion);
void thirdAdNetworkFreeGold();
bool thirdAdNetworkIsVideoAvailable();
