// The player's air strike on a point of the map: an aeroplane crosses the
// map and drops three bombs that land at random points within 50 points of
// the target on each axis; each landing deals the strike's area damage there
// and shakes the level view; when the flight is over the strike removes
// itself. It stays off the board's unit list: its timed actions do it all.
//
// Its unit file gives, besides the properties that shape the area damage:
//   - the actions "1_bomb_move", "2_bomb_move", "3_bomb_move" and
//     "3_place": their durations are the moments, from the call, of the
//     three landings and of the end of the strike;
//   - the event list "run", which starts the flight;
//   - it may use the macros "airplane_bomb_posx1" to "airplane_bomb_posy3",
//     the bomb points in map coordinates, which exist only while it loads.
#pragma once

#include <array>
#include <string>

#include "Classes/game/unit/UnitWithFadeEffects.h"
#include "engine/math/Vec2.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class Airbomb : public UnitWithFadeEffects {
public:
    static constexpr int kBombs = 3;

    QK_CREATE_FUNC(Airbomb)
    ~Airbomb() override = default;

    using UnitWithFadeEffects::init;
    bool init(const std::string& dir, const std::string& file, const Vec2& target);

    // One landing: the strike's area damage round the point, wherever the
    // strike's own node stands, then the view shakes.
    void bombImpact(const Vec2& point);
    // Fifteen small moves of the level view over 0.75 s that add up to
    // nothing; shakes of landings close together add up.
    void shakeScene();

    const Vec2& getTargetPoint() const { return _targetPoint; }
    const std::array<Vec2, kBombs>& getBombPoints() const { return _bombPoints; }

protected:
    Airbomb() = default;

private:
    // The duration of a named action of the file; a missing one is logged
    // and counts as 0.
    float actionDuration(const std::string& name) const;

    Vec2 _targetPoint;
    std::array<Vec2, kBombs> _bombPoints;
    std::string _file;
};

}  // namespace engine
