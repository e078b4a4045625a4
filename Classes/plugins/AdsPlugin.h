// The ad facade the screens call: one registered instance, reached through
// AdsPlugin::shared. Start-up makes the one implementation, KWSPlugin, which
// picks an ad network per kind of ad from the platform's ad settings.
#pragma once

#include <functional>

class AdsPlugin {
public:
    // Registers this object as the instance; a second facade stops the program.
    AdsPlugin();
    virtual ~AdsPlugin();
    AdsPlugin(const AdsPlugin&) = delete;
    AdsPlugin& operator=(const AdsPlugin&) = delete;

    // The instance; stops the program when there is none.
    static AdsPlugin* shared();
    // Confirms that `plugin` is the registered instance; any other stops the
    // program.
    static void setInstance(AdsPlugin* plugin);

    // Hooks a network may take; the game does not call them yet.
    virtual void emptyHookA() = 0;
    virtual void emptyHookB() = 0;
    virtual void showInterstitial() = 0;
    // onWillShow comes when the video shows, onClosed with whether it was
    // watched to the end when it closes; either may be empty. Nothing here.
    virtual void playAdVideo(const std::function<void(bool)> onClosed,
                             const std::function<void()> onWillShow);
    virtual void showFreeGoldOffer();
    virtual void showMoreApps();
    virtual bool isVideoAvailabled();
};
