// Fuel regeneration. A one-second timer counts the fuel timer (counter 4)
// down; when it runs out, fuel (counter 3) grows by one unit per interval
// that passed, up to the maximum of "ini/fuel.xml". The local time is saved
// with every step of the timer, every grant and on going to the background,
// so the file always holds a timer value and the moment it was true: time
// away, with the program in the background or not running (however it
// ended), regenerates fuel as well, and time it ran is never counted twice.
// While fuel is full the timer holds at a full interval and nothing is
// written; the countdown and its stamp start when fuel drops below the cap.
//
// The saved stamp has no year ("second-minute-hour-dayofyear"): a stamp
// later in the year than now means the year turned; any other stamp ahead of
// now (the clock set back, the hour of a daylight-saving fall-back) or a
// malformed one counts as no time passed.
#pragma once

#include <functional>
#include <utility>

#include "engine/base/Ref.h"
#include "qk/Singlton.h"

namespace engine {

class Scheduler;

class ScoreByTime : public Singlton<ScoreByTime>, public Ref {
public:
    struct LocalTime {
        int second = 0;
        int minute = 0;
        int hour = 0;
        int dayOfYear = 0;  // from 0
        int year = 0;       // e.g. 2026
    };
    using Clock = std::function<LocalTime()>;

    // The platform's local wall-clock time.
    static LocalTime localNow();

    ~ScoreByTime() override;

    // Reads "ini/fuel.xml", starts the one-second timer (key "scorebytime")
    // and accounts for the time since the last stamp.
    void onCreate() override;

    // Stamps the current local time into the save file ("score_timer").
    void saveTime();
    // Moves the fuel timer back by the time since the stamp; on a first run
    // fills fuel and the timer.
    void restoreTime();

    // The listener on the fuel timer: a timer at or below 0 grants the fuel
    // units due and winds the timer up again.
    void onTimerChanged(int value);
    // The listener on fuel: fuel dropping below the cap starts the countdown.
    void onFuelChanged(int value);
    // The one-second step.
    void updateTimer(float dt);

    // Where the wall-clock time comes from from now on (a test's clock).
    void setClock(Clock clock) { _clock = std::move(clock); }

    // The fuel cap, shown by the score strip.
    int getMaxFuel() const { return _max; }
    int getInterval() const { return _interval; }

protected:
    ScoreByTime() : ScoreByTime(localNow, nullptr) {}
    // A null scheduler means the Director's, taken in onCreate.
    ScoreByTime(Clock clock, Scheduler* scheduler);
    friend class Singlton<ScoreByTime>;

private:
    float _accumulator = 0.0f;
    // Fuel was full at the last step: the timer held and the stamp on disk
    // is as old as the fullness.
    bool _holding = false;
    int _interval = 60;
    int _max = 10;
    Clock _clock;
    Scheduler* _scheduler;
};

}  // namespace engine
