// The game's way into the platform side of ads (AppController): the calls
// the ads plugin and the links make, and the platform's answers to them.
#pragma once

#include <functional>
#include <string>

void platformShowInterstitial();
void platformShowMoreApps();
void platformShowRewardedVideo();
// Hands the callbacks to the platform's delegate, replacing those of an
// earlier request, then asks for the video. The platform calls onWillShow
// when the video shows and onClosed with whether it was watched to the end
// when it closes. Without a delegate the callbacks are dropped; the request
// still goes out.
void platformPlayVideo(const std::function<void(bool)>& onClosed, const std::function<void()>& onWillShow);
// No video is ever ready on this platform.
bool platformIsVideoAvailable();
// The platform ad-settings map (AppController::adSetting).
std::string platformAdSetting(const std::string& key);
// A named notice for the platform; nothing on this platform listens.
void notifyPlatform(const std::string& name);
