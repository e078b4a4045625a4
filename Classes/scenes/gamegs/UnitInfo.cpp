#include "Classes/scenes/gamegs/UnitInfo.h"

#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/gamegs/GameGS.h"

namespace engine {

UnitInfo::~UnitInfo() = default;

bool UnitInfo::init(const std::string& unit) {
    if (!Menu::init() || !NodeExt::init()) return false;
    setPosition(Vec2(0.0f, 0.0f));
    _infoPath = kDir + unit + ".xml";
    NodeExt::load(kDir, "unitinfoicon.xml");
    runEvent("oninit");
    return true;
}

NodeExt::Callback UnitInfo::get_callback_by_description(const std::string& name) {
    if (name == "showinfo") return [this](Ref*) { showInfo(); };
    return {};
}

void UnitInfo::showInfo() {
    if (GameGS* game = GameGS::getInstance(); game && game->getGameBoard().isFinished()) return;
    // The page was there when the icon was made: a page that still cannot
    // be built is broken data and stops at the pointer's check.
    const IntrusivePtr<Tutorial> page = Tutorial::create(_infoPath);
    page->enter();
    const IntrusivePtr<UnitInfo> keep(this);
    removeFromParentAndCleanup(true);
}

}  // namespace engine
