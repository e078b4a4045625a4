// The platform side of the ads glue. No ad network runs on this platform:
// every request is logged and nothing is ever available, so no interstitial,
// more-apps wall or video shows and no video callback follows on its own.
// The notifications the networks would send are entry points all the same,
// so the game's side of each one runs and is tested as it would be with a
// network behind it.
//
// The program makes one AppController before it runs the engine and calls
// startAds after the game's launch, before the first frame.
#pragma once

#include <functional>
#include <string>

struct DeploymentSettings;

class AppController {
public:
    // Records this object as the program's delegate; one at a time.
    AppController();
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // The delegate, null while there is none.
    static AppController* getInstance();

    // Where a network runs, it would start here with the settings' ids and
    // cache an interstitial and a more-apps wall at "Home Screen" and a
    // rewarded video at "Item Store". Here none runs: one line says so, or
    // says the ids are missing or invalid. The ids are never logged.
    void startAds(const DeploymentSettings& settings);

    // Requests from the game, through the bridge functions.
    static void showInterstitialAd();
    static void showMoreAppsAd();
    static void showRewardedVideoAd();
    static void playVideoAd();
    // Opens the UTF-8 address through the engine application; nothing
    // without one. True when the page opened.
    static bool openURL(const char* text);

    // The platform ad-settings map: every read first stores the defaults
    // again ("use_Ogury", "use_Supersonic" and "use_Supersonic_Offerwall"
    // "true", "ads_interstitial" and "ads_video" "supersonic"); any other key
    // reads "" and is added with that value.
    static std::string adSetting(const std::string& key);

    // The video network's notifications: each calls the delegate's callback
    // of the latest video request, when there is a delegate and the callback
    // is set.
    static void videoAdWillShow();
    static void videoAdDidClose(bool completed);

    // The primary network's notifications about rewarded videos.
    void rewardedVideoCompleted(int amount);
    void rewardedVideoFailedToLoad();

    // Set by every video request, replacing the previous request's.
    std::function<void()> videoWillShowCallback;
    std::function<void(bool)> videoClosedCallback;
};
