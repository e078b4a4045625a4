/*
 * Builds the rating reward dialog, whose button opens the game's store page; the dialog is refused
 * once its reward has been paid.
 */
#include "Classes/scenes/rewards/RateMeLayer.h"

#include "Classes/plugins/PlatformLinks.h"

namespace engine {

namespace {

constexpr char kFlag[] = "award_for_rate";

}  // namespace

bool RateMeLayer::init() {
    if (rewarded(kFlag)) return false;
    return RewardDialog::init({"ini/ratemelayer.xml", kFlag, kAward, "rateme",
                               [] { return PlatformLinks::getInstance().openGamePage(); }});
}

}  // namespace engine
