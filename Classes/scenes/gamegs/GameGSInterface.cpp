// The level scene's interface: the HUD layer with the pause, strike and
// hero-skill buttons and the hero's icon, the tower menus over everything,
// the box of bonus items, the hero-skill button set up for the level's
// hero, the wave counter, and the pause dialog the pause button opens.
#include <string>
#include <vector>

#include "Classes/game/SkillParams.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/scenes/gamegs/GameGS.h"
#include "Classes/scenes/gamegs/GamePauseScene.h"
#include "Classes/support/UserData.h"
#include "engine/2d/Menu.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "qk/AudioEngine.h"

namespace engine {

namespace {

constexpr int kInterfaceZOrder = 9;
constexpr int kMenuZOrder = 99;
// The tower menus draw over everything of the level, the HUD included.
constexpr int kTowerMenuZOrder = 999999;
constexpr float kTowerMenuGlobalZOrder = 99999.0f;
// The pause dialog draws over the map, the HUD and the effects.
constexpr float kPauseGlobalZOrder = 2.0f;

constexpr char kImages[] = "images/gamescene/";
constexpr char kButtonSound[] = "##sound_button##";
constexpr char kNoSkillOverlay[] = "images/gamescene/icon_x_10.png";

std::string image(const std::string& name) {
    return kImages + name + ".png";
}

// The cooldown rate of the skill level's entry; a missing entry counts as
// the rate of level 0's default, logged.
template <class Entry>
float cooldownRate(const std::vector<Entry>& levels, int level, const std::string& skill) {
    if (level >= 0 && static_cast<std::size_t>(level) < levels.size())
        return levels[static_cast<std::size_t>(level)].cooldownRate;
    log("GameGS: no cooldown rate of skill [%s] for level %d; the skill cools down at rate 1", skill.c_str(),
        level);
    return 1.0f;
}

}  // namespace

void GameGS::createInterface() {
    _interface = Node::create();
    _interface->setName("interface");
    addChild(_interface.ptr(), kInterfaceZOrder);

    const SkillParams params = _board.getSkillParams();
    _pauseButton =
        MenuItemImageWithText::create(image("icon_pause"), [this](Ref* sender) { menuPause(sender); });
    _pauseButton->setName("pause");
    _desantButton = MenuItemCooldown::create(
        image("button_desant_2_1"), image("button_desant_2"), params.desantCooldown,
        [this](Ref* sender) { menuSkill(sender, kSkillDesant); }, image("button_desant_2_3"));
    _airstrikeButton = MenuItemCooldown::create(
        image("button_desant_1_1"), image("button_desant_1"), params.airplaneCooldown,
        [this](Ref* sender) { menuSkill(sender, kSkillAirstrike); }, image("button_desant_1_3"));
    _heroSkillButton = MenuItemCooldown::create("", "", 0.0f, nullptr, kNoSkillOverlay);
    ENGINE_ASSERT(_pauseButton && _desantButton && _airstrikeButton && _heroSkillButton);
    const std::string hero = "hero" + std::to_string(UserData::shared()->hero_getCurrent() + 1);
    _heroIcon = HeroIcon::create(hero, [this](Ref* sender) { menuHero(sender); });
    if (_heroIcon) {
        _heroIcon->setEnabled(true);
        _heroIcon->setName("hero");
    } else {
        log("GameGS: the icon of [%s] could not be made; the level goes without it", hero.c_str());
    }

    _desantButton->setAnimationName("airstike_animation1");
    _airstrikeButton->setAnimationName("airstike_animation2");
    _desantButton->setName("desant");
    _airstrikeButton->setName("bomb");
    _heroSkillButton->setName("heroskill");
    for (MenuItemCooldown* button : {_desantButton.ptr(), _airstrikeButton.ptr(), _heroSkillButton.ptr()})
        button->setSound(kButtonSound);

    _menu = Menu::create();
    _menu->setName("menu");
    for (MenuItem* item :
         {static_cast<MenuItem*>(_pauseButton.ptr()), static_cast<MenuItem*>(_desantButton.ptr()),
          static_cast<MenuItem*>(_airstrikeButton.ptr()), static_cast<MenuItem*>(_heroSkillButton.ptr()),
          static_cast<MenuItem*>(_heroIcon.ptr())}) {
        if (item) _menu->addChild(item);
    }
    // The scene's layout places the icon by its name and stops on a name it
    // cannot find: a hidden, empty node of that name holds the place, so the
    // level plays on with nothing shown or tapped there.
    if (!_heroIcon) {
        Node* place = Node::create();
        place->setName("hero");
        place->setVisible(false);
        _menu->addChild(place);
    }
    _menu->setEnabled(false);
    if (_heroIcon) _heroIcon->setVisible(false);
    _menu->setPosition(Vec2(0.0f, 0.0f));
    _interface->addChild(_menu, kMenuZOrder);

    _buildMenu = MenuCreateTower::create();
    _towerMenu = MenuTower::create();
    _digMenu = MenuDig::create();
    ENGINE_ASSERT(_buildMenu && _towerMenu && _digMenu);
    _buildMenu->setName("buildmenu");
    _towerMenu->setName("towermenu");
    _digMenu->setName("digmenu");
    for (Node* menu : {static_cast<Node*>(_buildMenu.ptr()), static_cast<Node*>(_towerMenu.ptr()),
                       static_cast<Node*>(_digMenu.ptr())}) {
        _interface->addChild(menu, kTowerMenuZOrder);
        menu->setGlobalZOrder(kTowerMenuGlobalZOrder);
    }
    _buildMenu->setPosition(Vec2(0.0f, 0.0f));
    _buildMenu->disappearance();
    _towerMenu->disappearance();
    _digMenu->disappearance();

    _box = BoxMenu::create(BoxMenu::kLayout);
    ENGINE_ASSERT(_box);
    _box->setName("boxmenu");
    addChild(_box.ptr(), kInterfaceZOrder);
}

void GameGS::createHeroMenu() {
    Hero* hero = _board.getHero();
    if (!hero) return;
    if (_heroIcon) {
        _heroIcon->setVisible(true);
        _heroIcon->setHero(hero);
    }
    setHeroSkill(hero->getSkill(), hero->getName());
}

void GameGS::setHeroSkill(const std::string& skill, const std::string& hero) {
    const SkillParams params = _board.getSkillParams();
    const int level = heroSkillLevel(hero);
    float cooldown = 0.0f;
    if (skill == "landmine") {
        cooldown = params.landmineCooldown * cooldownRate(params.landmine, level, skill);
    } else if (skill == "swat") {
        cooldown = params.swatCooldown * cooldownRate(params.swat, level, skill);
    } else if (skill == "hero3_bot") {
        cooldown = params.hero3botCooldown * cooldownRate(params.hero3bot, level, skill);
    } else {
        ENGINE_ASSERT_MSG(false, ("no hero skill named [" + skill + "]").c_str());
    }
    const std::string button = "button_" + skill;
    _heroSkillButton->init(
        image(button + "_2"), image(button + "_1"), cooldown,
        [this](Ref* sender) { menuSkill(sender, kSkillHero); }, image(button + "_3"));
    _heroSkillButton->setAnimationName(skill);
}

void GameGS::updateWaveCounter() {
    if (_scoresNode) _scoresNode->updateWaves();
}

void GameGS::menuPause(Ref*) {
    AudioEngine::shared()->pauseAllEffects();
    IntrusivePtr<GamePauseLayer> dialog = GamePauseLayer::create();
    ENGINE_ASSERT(dialog);
    auto* scene = dynamic_cast<SmartScene*>(getParent());
    ENGINE_ASSERT(scene);
    scene->pushLayer(dialog.ptr(), true);
    dialog->setGlobalZOrder(kPauseGlobalZOrder);
}

}  // namespace engine
