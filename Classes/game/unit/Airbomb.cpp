// The air strike's bomb points, its timed landings and the shake.
#include "Classes/game/unit/Airbomb.h"

#include <cstdlib>

#include "Classes/game/GameBoard.h"
#include "Classes/game/LevelHost.h"
#include "engine/2d/ActionComposite.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/ActionTransform.h"
#include "engine/base/Log.h"
#include "qk/Common.h"
#include "qk/loadxml/Macros.h"

namespace engine {

namespace {

// Each axis is scattered on its own, so bombs land within a square 100 units wide around the
// target.
constexpr float kSpread = 50.0f;
// Fifteen moves of 0.05 s make a shake last 0.75 s.
constexpr float kShakeStep = 0.05f;

// Uniform within the spread either side of `centre`, from one draw of rand().
float scatter(float centre) {
    const double unit = std::rand() * (1.0 / 2147483648.0) * 2 - 1;
    return centre + static_cast<float>(unit * kSpread);
}

// For example "airplane_bomb_posx1" for the x of bomb 1.
std::string macroName(const char* axis, int bomb) {
    return std::string("airplane_bomb_pos") + axis + toStr(bomb);
}

}  // namespace

// The points are set as macros before loading so the unit file can place each bomb. The same
// points are kept for the landings.
bool Airbomb::init(const std::string& dir, const std::string& file, const Vec2& target) {
    if (!NodeExt::init()) return false;
    _targetPoint = target;
    _file = dir + "/" + file;
    for (int bomb = 1; bomb <= kBombs; ++bomb) {
        const float x = scatter(target.x);
        const float y = scatter(target.y);
        _bombPoints[bomb - 1] = Vec2(x, y);
        xmlLoader::set_macro(macroName("x", bomb), toStr(x));
        xmlLoader::set_macro(macroName("y", bomb), toStr(y));
    }
    const bool loaded = UnitWithFadeEffects::init(dir, file);
    // Another file loaded later must not see this strike's points.
    for (int bomb = 1; bomb <= kBombs; ++bomb) {
        xmlLoader::erase_macro(macroName("x", bomb));
        xmlLoader::erase_macro(macroName("y", bomb));
    }
    // The macros are already erased, so a failed load leaves nothing behind.
    if (!loaded) return false;

    // The delays all start now: each landing comes that long after the call.
    for (int bomb = 1; bomb <= kBombs; ++bomb) {
        const Vec2 point = _bombPoints[bomb - 1];
        // An action named "<n>_bomb_move" sets when bomb n lands. Without it, the bomb lands at
        // once.
        const float delay = actionDuration(toStr(bomb) + "_bomb_move");
        runAction(Sequence::create(DelayTime::create(delay),
                                   CallFunc::create([this, point] { bombImpact(point); })));
    }
    runAction(Sequence::create(DelayTime::create(actionDuration("3_place")),
                               CallFunc::create([this] { removeFromParent(); })));
    runEvent("run");
    return true;
}

// Only a finite-time action has a duration. A missing or endless one counts as 0 s and is logged.
float Airbomb::actionDuration(const std::string& name) const {
    const IntrusivePtr<Action> action = getAction(name);
    const auto* timed = dynamic_cast<const FiniteTimeAction*>(action.ptr());
    if (!timed) {
        log("air strike [%s]: no timed action [%s]; it counts as 0 s", _file.c_str(), name.c_str());
        return 0.0f;
    }
    return timed->getDuration();
}

// Moves the node to the bomb point so the board measures the sector from there, then restores its
// position and z-order. Without a board no damage is done, but the scene still shakes.
void Airbomb::bombImpact(const Vec2& point) {
    const Vec2 position = getPosition();
    const int zOrder = getLocalZOrder();
    setPosition(point);
    if (GameBoard* board = LevelHost::running().gameBoard()) board->applyDamageBySector(this);
    setPosition(position);
    setLocalZOrder(zOrder);
    shakeScene();
}

// Each axis's moves sum to zero (x: -1 + 2 - 1 and -1.5 + 3 - 1.5), so the view ends where it
// began. Shakes from several bombs stack but still cancel out.
void Airbomb::shakeScene() {
    Node* view = LevelHost::running().levelView();
    if (!view) return;
    static const Vec2 kMoves[] = {{0, 2}, {0, -4},    {0, 2}, {-1, 0},    {2, 0},  {-1, 0}, {0, 4}, {0, -8},
                                  {0, 4}, {-1.5f, 0}, {3, 0}, {-1.5f, 0}, {0, -4}, {0, 8},  {0, -4}};
    std::vector<FiniteTimeAction*> moves;
    for (const Vec2& by : kMoves)
        moves.push_back(MoveBy::create(kShakeStep, by));
    view->runAction(Sequence::create(moves));
}

}  // namespace engine
