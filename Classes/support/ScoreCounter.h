// The game's numbered counters (gear, gold, lives, fuel, the fuel timer and
// stars), each with an observer list so that labels, menus and services
// follow every change. Gold, fuel, the fuel timer and stars are saved by
// their writers under "scores_" + type and come back at the first use.
#pragma once

#include <functional>
#include <map>

#include "qk/Observer.h"
#include "qk/Singlton.h"

namespace engine {

class ScoreCounter : public Singlton<ScoreCounter> {
public:
    // The counter types.
    static constexpr int kGear = 0;  // the money of the level in play
    static constexpr int kGold = 1;
    static constexpr int kLives = 2;
    static constexpr int kFuel = 3;
    static constexpr int kFuelTimer = 4;  // seconds until the next fuel unit
    static constexpr int kStars = 5;

    using Observer = ObServer<ScoreCounter, std::function<void(int)>>;

    // Applies the saved counters, so listeners registered already hear them.
    void onCreate() override;

    // Adds delta (saturating at the int limits), notifies the type's
    // listeners with the new value, then, when asked, saves the counter as
    // the listeners left it: a listener that changes the same counter starts
    // a nested change, whose value is the one kept.
    void change(int type, int delta, bool save);
    void add(int type, int value, bool save) { change(type, value, save); }
    void set(int type, int value, bool save);
    void subtract(int type, int value, bool save);
    // 0 for a type never changed. Counters have no lower bound.
    int get(int type) const;
    // Listeners add themselves under their object id and remove themselves
    // when they go.
    Observer& observer(int type) { return _observers[type]; }

protected:
    ScoreCounter() = default;
    friend class Singlton<ScoreCounter>;

private:
    void apply(int type, int value, bool save);

    std::map<int, int> m_scores;
    std::map<int, Observer> _observers;
};

}  // namespace engine
