// The game's ads facade: interstitials and videos go to the network the
// platform's ad settings name ("ads_interstitial", "ads_video"). Exactly
// "supersonic" picks the third network, any other value the platform's
// primary one. No video is ever available.
#pragma once

#include <functional>
#include <string>

#include "Classes/plugins/AdsPlugin.h"

class KWSPlugin : public AdsPlugin {
public:
    using SettingReader = std::function<std::string(const std::string& key)>;

    // The game reads the platform's ad settings; a test hands in its own.
    explicit KWSPlugin(SettingReader setting = nullptr);

    void emptyHookA() override {}
    void emptyHookB() override {}
    void showInterstitial() override;
    // With the third network onWillShow is called at once and onClosed never.
    void playAdVideo(const std::function<void(bool)> onClosed,
                     const std::function<void()> onWillShow) override;
    void showFreeGoldOffer() override;
    void showMoreApps() override;
    bool isVideoAvailabled() override;

private:
    SettingReader _setting;
};
