// The small icon that shows, once per player, when a kind of enemy with an
// info page first comes on the map. A tap opens the page, as a tutorial
// window, and the icon goes. The level scene decides when to make one.
//
// The icon's look is the layout "ini/tutorial/units/unitinfoicon.xml",
// shared by every kind; it binds its button to "showinfo" and may animate
// the icon by its event list "oninit". The page is
// "ini/tutorial/units/" + the unit's name + ".xml". Once the level is
// decided the icon ignores taps.
#pragma once

#include <string>

#include "engine/2d/Menu.h"
#include "qk/IntrusivePtr.h"
#include "qk/NodeExt.h"

namespace engine {

class UnitInfo : public Menu, public NodeExt {
public:
    static constexpr const char* kDir = "ini/tutorial/units/";

    QK_CREATE_FUNC(UnitInfo)
    ~UnitInfo() override;

    bool init(const std::string& unit);
    Callback get_callback_by_description(const std::string& name) override;

    // The page opens and the icon is removed.
    void showInfo();
    const std::string& getInfoPath() const { return _infoPath; }

protected:
    UnitInfo() = default;

private:
    std::string _infoPath;
};

}  // namespace engine
