/*
 * The sniper skill cycles through three phases driven by update. Waiting counts up to the delay.
 * Aiming finds and marks a creep, then counts the prepare time while the hero stands. Cooling
 * counts the colling time before dropping the mark. init loads the aim node, its action and the
 * shot's effects. findTarget and releaseTarget move the aim node onto and off the target, and
 * reset returns to waiting from any phase.
 */
#include "Classes/game/unit/UnitSniper.h"

#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/LevelHost.h"
#include "Classes/game/unit/Hero2.h"
#include "engine/base/Assert.h"
#include "qk/DataFault.h"
#include "qk/loadxml/ActionLanguage.h"
#include "qk/loadxml/XmlLoader.h"

namespace engine {

namespace {

// The mark shows over everything of its target.
constexpr int kAimZOrder = 999;

}  // namespace

bool UnitSniper::init(const pugi::xml_node& element, Hero2* hero) {
    UnitSkill::init(element, hero);
    _shotEffects.setOwner(hero);
    _delay = readFloat(element, "delay", 0.0f);
    _prepare = readFloat(element, "prepare", 0.0f);
    _colling = readFloat(element, "colling", 0.0f);
    _radius = readFloat(element, "radius", 0.0f);
    // Checked here: without them the hero would stop the level at its first
    // target.
    if (const pugi::xml_node aim = element.child("aim")) _aimNode = xmlLoader::load_node(aim);
    DATA_ASSERT(_aimNode, dataPlace(currentDataFile(), element, "aim", "type"));
    if (const pugi::xml_node action = element.child("aim_action"))
        _aimAction = xmlLoader::load_action(action);
    DATA_ASSERT(_aimAction, dataPlace(currentDataFile(), element, "aim_action", "value"));
    if (const pugi::xml_node effects = element.child("effects"))
        _shotEffects.load(effects, hero ? hero->getName() : std::string());
    return true;
}

bool UnitSniper::isBusy() const {
    // Waiting is never busy, nor is aiming before a creep is found.
    return _phase != waiting && _target &&
           !(_unit && _unit->current_state()->get_name() == MachineUnit::state_move);
}

void UnitSniper::update(Unit& context, float dt) {
    switch (_phase) {
        case waiting:
            _timer += dt;
            if (_timer >= _delay) {
                _phase = aiming;
                _timer = 0.0f;
            }
            break;
        case aiming:
            // Walking holds the aim, timer and all.
            if (context.current_state()->get_name() == MachineUnit::state_move) return;
            if (_target) {
                _timer += dt;
            } else {
                // With no creep in reach it stays aiming and searches again every standing frame.
                // The frame that finds one leaves the timer at 0, so with prepare 2 the shot comes
                // after two more seconds of standing.
                findTarget(context);
            }
            if (_target && _timer >= _prepare) {
                _timer = 0.0f;
                context.shootTarget(_target.ptr(), _shotEffects);
                _phase = cooling;
            }
            break;
        // Any phase other than waiting or aiming cools.
        default:
            _timer += dt;
            if (_timer >= _colling) {
                _timer = 0.0f;
                releaseTarget();
                _phase = waiting;
            }
            break;
    }
}

void UnitSniper::findTarget(Unit& context) {
    GameBoard* board = LevelHost::running().gameBoard();
    ENGINE_ASSERT(board);
    std::vector<Unit*> around;
    board->getUnitsInRadius(around, context.getPosition(), _radius);
    for (Unit* unit : around) {
        // Later matches overwrite earlier ones; the owner itself never counts.
        if (unit != &context && unit->getUnitType() == static_cast<int>(UnitType::creep)) _target = unit;
    }
    if (!_target) return;
    // Detached from any earlier target before it is added to this one.
    _aimNode->removeFromParent();
    _target->addChild(_aimNode.ptr(), kAimZOrder);
    _aimNode->runAction(_aimAction->clone());
}

void UnitSniper::releaseTarget() {
    if (_aimNode) _aimNode->removeFromParent();
    _target = nullptr;
}

void UnitSniper::reset() {
    releaseTarget();
    _phase = waiting;
    _timer = 0.0f;
}

}  // namespace engine
