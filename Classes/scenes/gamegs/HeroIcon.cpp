/*
 * Hero portrait button with a health bar beneath it. init derives the three portrait files from
 * the name, checks them and the bar's fill before using any, and builds a left-to-right
 * ProgressTimer under the portrait. setHero registers the icon with the hero's health observers,
 * keyed by the icon's object id. Each health report sets the bar's fill and, from the hero's
 * state, the enabled flag and opacity. The destructor removes that observer with the same key, and
 * setSelectedState swaps the portrait texture and sends the hero its select event.
 */
#include "Classes/scenes/gamegs/HeroIcon.h"

#include <cstdint>
#include <utility>

#include "engine/2d/Sprite.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

constexpr char kImages[] = "images/gamescene/";
constexpr char kBarBack[] = "images/gamescene/hero_progressbar2.png";
constexpr char kBarFill[] = "images/gamescene/hero_progressbar1.png";
// While the hero is dead, the portrait and the bar are drawn at half opacity, 128 of 255.
constexpr std::uint8_t kDeadOpacity = 128;
constexpr std::uint8_t kAliveOpacity = 255;

}  // namespace

HeroIcon::~HeroIcon() {
    // The hero may outlive its icon: no report may reach an icon gone.
    if (_hero) _hero->getHealthObservers().remove(static_cast<int>(getObjectId()));
}

bool HeroIcon::init(const std::string& name, const Callback& callback) {
    // The base item starts with no pictures. Its real ones are set only after every file has been
    // checked.
    if (!MenuItemImageWithText::init("", "", "", "", "", callback)) return false;
    const std::string picture = kImages + name;
    _normalPicture = picture + "_2.png";
    _selectedPicture = picture + "_3.png";
    const std::string disabledPicture = picture + "_1.png";
    // Any missing picture fails the whole icon, and the first one missing is the one logged.
    for (const std::string& needed :
         {_normalPicture, _selectedPicture, disabledPicture, std::string(kBarFill)}) {
        if (!FileUtils::getInstance()->isFileExist(needed)) {
            log("hero icon: no picture %s", needed.c_str());
            return false;
        }
    }
    setImageNormal(_normalPicture);
    setImageDisabled(disabledPicture);

    Node* holder = Node::create();
    Sprite* fill = Sprite::create(kBarFill);
    if (!fill) return false;
    _bar = ProgressTimer::create(fill);
    if (!_bar) return false;
    fill->setAnchorPoint(Vec2(0, 0));
    _bar->setType(ProgressTimer::Type::BAR);
    // With the midpoint on the left edge and change only along x, the bar fills from left to
    // right.
    _bar->setMidpoint(Vec2(0, 0.5f));
    _bar->setBarChangeRate(Vec2(1, 0));
    // The bar starts empty until the first health report arrives.
    _bar->setPercentage(0);
    // The bar reads without its background: the icon goes on without it.
    if (Sprite* back = Sprite::create(kBarBack)) {
        holder->addChild(back);
    } else {
        log("hero icon: no picture %s; the bar is drawn without its background", kBarBack);
    }
    holder->addChild(_bar.ptr(), 1);
    addChild(holder);
    const Node* normal = getNormalImage();
    // The bar is centred under the portrait, 0.7 fill-heights below it. A portrait 80 points wide
    // with a 10-point fill puts the holder at (40, -7).
    holder->setPosition(
        Vec2((normal ? normal->getContentSize().width : 0.0f) * 0.5f, fill->getContentSize().height * -0.7f));
    return true;
}

void HeroIcon::setHero(IntrusivePtr<Hero> hero) {
    ENGINE_ASSERT(!_hero);
    ENGINE_ASSERT(hero);
    _hero = std::move(hero);
    // The observer's key is the icon's object id, which is the key the destructor removes.
    _hero->getHealthObservers().add(static_cast<int>(getObjectId()), [this](float health, float fullHealth) {
        onHeroHealth(health, fullHealth);
    });
}

void HeroIcon::onHeroHealth(float health, float fullHealth) {
    // For example, 30 of 120 health gives 25%. A full health of 0 gives an empty bar instead of a
    // division by zero.
    _bar->setPercentage(fullHealth > 0.0f ? health / fullHealth * 100.0f : 0.0f);
    const bool dead = _hero->current_state()->get_name() == MachineUnit::state_death;
    // A dead hero disables the icon, so its taps are ignored until a later report shows it alive.
    setEnabled(!dead);
    const std::uint8_t opacity = dead ? kDeadOpacity : kAliveOpacity;
    if (Node* normal = getNormalImage()) normal->setOpacity(opacity);
    _bar->setOpacity(opacity);
}

void HeroIcon::setSelectedState(bool selected) {
    // Without a hero, only the portrait changes and no event is sent.
    if (_hero) _hero->runEvent(selected ? "onselect" : "ondeselect");
    if (auto* normal = dynamic_cast<Sprite*>(getNormalImage()))
        normal->setTexture(selected ? _selectedPicture : _normalPicture);
}

}  // namespace engine
