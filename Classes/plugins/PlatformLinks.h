// What the screens ask of the world outside the game: an interstitial, a
// rewarded video and its reward, and the store and social pages, whose
// addresses come from the deployment settings.
#pragma once

class PlatformLinks {
public:
    static PlatformLinks& getInstance();

    void showInterstitial();
    void showRewardedVideo();
    // Adds a watched video's reward to the fuel and saves it. Nothing for an
    // amount of 0 or less; an amount above the fuel maximum gives the maximum.
    void giveVideoReward(int amount);
    // Each opens its page and says whether it opened; a page the deployment
    // does not set, or one the system cannot open, is logged by its key.
    bool openMoreGamesPage();
    bool openGamePage();
    bool openSocialPage();

private:
    PlatformLinks() = default;
};
