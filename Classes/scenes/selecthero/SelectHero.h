// The hero room: one of the three heroes at a time, with its picture, name,
// level and progress, and its five skills with their trained degree (0 to
// 3). The player picks the hero that goes into battle, spends skill points
// on the selected skill, resets the hero's skills for free and buys its
// next level for gold. Everything shown is read again from the hero
// progression and the save file after every action.
//
// The world map pushes it on its layered scene. The room never removes
// itself: "close" and the back key run the layout's "onexit" list, which
// has to. Layout "ini/selecthero/layer.xml"; every node it needs lies under
// "content", and a missing one stops the program, named with the file.
// Pictures are frames of the atlas "heroroom", which the main menu loads.
#pragma once

#include <array>
#include <string>

#include "engine/2d/Label.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/ProgressTimer.h"
#include "qk/IntrusivePtr.h"
#include "qk/NodeExt.h"

namespace engine {

class SelectHero : public LayerExt {
public:
    QK_CREATE_FUNC(SelectHero)

    static constexpr int kHeroes = 3;
    static constexpr int kSkills = 5;

    bool init() override;
    // Shows the hero again, as the map may have changed the save since.
    void onEnter() override;
    void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event) override;
    Callback get_callback_by_description(const std::string& name) override;

    int getSelectedHero() const { return _selectedHero; }
    int getSelectedSkill() const { return _selectedSkill; }

protected:
    SelectHero() = default;

private:
    void selectHero(int index);
    void selectSkill(int skill);
    void trainSkill();
    void resetSkills();
    void chooseHero();
    void buyLevel();
    // The gold price of the shown hero's next level; 0 at the last level.
    unsigned getLevelCost() const;
    std::string heroName() const;
    // A node under "content".
    Node* content(const std::string& path);

    std::array<IntrusivePtr<MenuItem>, kHeroes> _heroTabs;
    IntrusivePtr<Label> _levelLabel;
    IntrusivePtr<ProgressTimer> _levelTimer;
    int _selectedHero = 0;
    int _selectedSkill = 0;
};

}  // namespace engine
