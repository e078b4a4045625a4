// A tutorial window: a layer whose XML layout says how it is shown. The
// layout's root attributes place it ("autopos", then "pos" as an offset),
// attach it under a node of the running scene ("parent") or push it as a
// modal layer ("asblockinglayer"), make any ended touch close it
// ("closebytap"), chain the tutorial that follows it ("nexttutorial") and
// set up the game for the lesson (gear, hero choice, hero skills and level).
// A window on the map that names its panel ("keepinview", the panel's parts
// by name, comma-separated) keeps the panel whole on the screen near its
// pointer while the map moves under it.
// A label named "title" is written on the ribbon of the sprite "panel" and
// is drawn smaller when too long for it.
// A label named "fueltimer" among the window's children shows the time until
// the next fuel and follows it while the window is open.
// A layout that attaches it nowhere leaves it unshown: the manager closes it
// at the next event.
//
// The manager opens windows from its catalogue; other screens may create one
// from a layout of their own and close it through the manager.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Classes/scenes/TutorialInView.h"
#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "qk/IntrusivePtr.h"
#include "qk/NodeExt.h"

namespace engine {

class Tutorial : public Layer, public NodeExt {
public:
    // The layout properties of a window beyond the framework's own. The ids
    // only need to stay clear of the framework's.
    enum Property : int {
        kAutoPos = 67,
        kParent = 68,
        kAsBlockingLayer = 69,
        kCloseByTap = 70,
        kNextTutorial = 71,
        kSetLevelsScore = 73,
        kSelectHero = 74,
        kResetHeroSkills = 75,
        kHeroMinLevel = 76,
        kKeepInView = 77,
    };

    QK_CREATE_FUNC(Tutorial)

    ~Tutorial() override;

    bool init() override;
    // Loads the layout; a missing file is logged and leaves an empty window.
    bool init(const std::string& path);

    bool setProperty(int property, const std::string& value) override;
    void onEnter() override;
    void update(float delta) override;
    using NodeExt::setProperty;
    // "confirm_tutorial_yes" and "confirm_tutorial_no" answer the question
    // whether to show tutorials; no other name has a callback.
    Callback get_callback_by_description(const std::string& name) override;

    // The layout's "onenter" and "onexit" event lists.
    void enter();
    void exit();
    // Saves the player's choice and closes the window.
    void confirm(Ref* sender, bool use);

    // The tutorial that opens when this one closes as the current one.
    const std::string& getNext() const { return _next; }
    // True once the window has been in a running scene: the player saw it.
    bool wasShown() const { return _shown; }

protected:
    Tutorial() = default;

private:
    void setCloseByTap(bool enabled);
    void fitTitle();
    void followFuelTimer();

    std::string _next;
    bool _shown = false;
    IntrusivePtr<Label> _fuelTimer;
    std::vector<std::string> _panelParts;
    std::optional<TutorialInView> _inView;
};

}  // namespace engine
