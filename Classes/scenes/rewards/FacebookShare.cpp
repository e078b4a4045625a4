/*
 * Builds the social-page reward dialog; once its reward has been paid, it only opens the page and
 * refuses the dialog.
 */
#include "Classes/scenes/rewards/FacebookShare.h"

#include "Classes/plugins/PlatformLinks.h"

namespace engine {

namespace {

constexpr char kFlag[] = "award_for_facebook_share";

bool openPage() {
    return PlatformLinks::getInstance().openSocialPage();
}

}  // namespace

bool FacebookShare::init() {
    if (rewarded(kFlag)) {
        openPage();
        return false;
    }
    return RewardDialog::init({"ini/facebook_share.xml", kFlag, kAward, "facebook_share", openPage});
}

}  // namespace engine
