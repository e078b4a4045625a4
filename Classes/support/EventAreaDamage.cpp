// Area damage round the holder of an event list.
#include "Classes/support/EventAreaDamage.h"

#include "Classes/game/GameBoard.h"
#include "Classes/game/LevelHost.h"
#include "Classes/game/UnitTypes.h"
#include "Classes/game/unit/Unit.h"
#include "engine/base/Assert.h"
#include "qk/Common.h"

namespace engine {

// Names it does not know go to the base class; "radius" and "sector" are parsed as floats, and
// "asunittype" is stored as the integer of the parsed unit type.
void EventAreaDamage::setParam(const std::string& name, const std::string& value) {
    if (name == "radius") {
        _radius = strToFloat(value);
    } else if (name == "sector") {
        _sector = strToFloat(value);
    } else if (name == "asunittype") {
        _asunittype = static_cast<int>(strToUnitType(value));
    } else {
        EventBase::setParam(name, value);
    }
}

void EventAreaDamage::execute(NodeExt* context) {
    ENGINE_ASSERT(context);
    Unit* holder = dynamic_cast<Unit*>(context);
    ENGINE_ASSERT(holder);
    GameBoard* board = LevelHost::running().gameBoard();
    ENGINE_ASSERT(board);

    // The holder's own reach, sector and kind are saved here, replaced by the command's values for
    // the single damage call, and restored right after, so `applyDamageBySector` judges targets
    // and range as the assumed kind.
    const float radius = holder->getRadius();
    const float sector = holder->getSectorAngle();
    const int type = holder->getUnitType();
    holder->setRadius(_radius);
    holder->setUnitType(_asunittype);
    holder->setSectorAngle(_sector);
    board->applyDamageBySector(holder);
    holder->setRadius(radius);
    holder->setSectorAngle(sector);
    holder->setUnitType(type);
}

}  // namespace engine
