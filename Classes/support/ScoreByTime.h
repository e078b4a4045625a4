// Fuel regeneration. The fuel timer (counter 4) counts down the seconds of
// the wall clock; when it runs out, fuel (counter 3) grows by one unit per
// interval that passed, up to the maximum of "ini/fuel.xml". The timer's
// value and the moment it was true (the stamp) always go to the file
// together, and every step counts the whole seconds the clock moved since
// that stamp: a late step, a long loading or a slow machine loses nothing,
// time away (in the background or not running, however the program ended)
// is counted the same way, and no second is counted twice. The scheduled
// step only says when to look at the clock.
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

    // Counts the time up to now and saves the timer with its stamp
    // ("score_timer"), as the program goes to the background.
    void saveTime();
    // Moves the fuel timer back by the time since the stamp; on a first run
    // fills fuel and the timer.
    void restoreTime();

    // The listener on the fuel timer: a timer at or below 0 grants the fuel
    // units due and winds the timer up again.
    void onTimerChanged(int value);
    // The listener on fuel: fuel dropping below the cap starts the countdown.
    void onFuelChanged(int value);
    // The one-second step; how much time passed is the clock's to say.
    void updateTimer(float dt);

    // Where the wall-clock time comes from from now on (a test's clock); the
    // change of clocks itself counts no time.
    void setClock(Clock clock) {
        _clock = std::move(clock);
        _stamp = _clock();
    }

    // The fuel cap, shown by the score strip.
    int getMaxFuel() const { return _max; }
    int getInterval() const { return _interval; }

protected:
    ScoreByTime() : ScoreByTime(localNow, nullptr) {}
    // A null scheduler means the Director's, taken in onCreate.
    ScoreByTime(Clock clock, Scheduler* scheduler);
    friend class Singlton<ScoreByTime>;

private:
    // Brings the timer up to the clock: holds it while fuel is full, else
    // counts the whole seconds since the stamp.
    void catchUp();
    void writeStamp();

    // When the timer held its value.
    LocalTime _stamp;
    // Fuel was full at the last step: the timer held and the stamp on disk
    // is as old as the fullness.
    bool _holding = false;
    int _interval = 60;
    int _max = 10;
    Clock _clock;
    Scheduler* _scheduler;
};

}  // namespace engine
