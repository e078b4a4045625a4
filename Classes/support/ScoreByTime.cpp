// Fuel regeneration by the wall clock.
#include "Classes/support/ScoreByTime.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "Classes/support/ScoreCounter.h"
#include "Classes/support/UserData.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "qk/Common.h"
#include "qk/loadxml/XmlLoader.h"

namespace engine {

namespace {

constexpr const char* kStampKey = "score_timer";
constexpr const char* kTimerKey = "scorebytime";
constexpr std::int64_t kSecondsPerDay = 86400;

std::int64_t secondsOfYear(const ScoreByTime::LocalTime& t) {
    return t.second + t.minute * 60 + t.hour * 3600 + t.dayOfYear * kSecondsPerDay;
}

int daysIn(int year) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 366 : 365;
}

// "second-minute-hour-day", each a whole number in its range.
bool parseStamp(const std::string& text, ScoreByTime::LocalTime& out) {
    std::vector<std::string> parts;
    split(parts, text, '-');
    if (parts.size() != 4) return false;
    static constexpr int kLimits[4] = {60, 59, 23, 365};
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        const std::string& part = parts[static_cast<std::size_t>(i)];
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), values[i]);
        if (part.empty() || error != std::errc() || end != part.data() + part.size() || values[i] < 0 ||
            values[i] > kLimits[i])
            return false;
    }
    out.second = values[0];
    out.minute = values[1];
    out.hour = values[2];
    out.dayOfYear = values[3];
    return true;
}

// The seconds from `saved` to `now`, negative when `saved` is ahead (the
// clock set back, the hour of a daylight-saving fall-back). The saved stamp
// has no year (0): one later in the year than now means the year turned.
std::int64_t secondsFrom(const ScoreByTime::LocalTime& saved, const ScoreByTime::LocalTime& now) {
    std::int64_t passed = secondsOfYear(now) - secondsOfYear(saved);
    const bool yearTurned = saved.year == 0 ? saved.dayOfYear > now.dayOfYear : now.year > saved.year;
    if (passed < 0 && yearTurned) passed += daysIn(now.year - 1) * kSecondsPerDay;
    return passed;
}

int clampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

ScoreByTime::LocalTime ScoreByTime::localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm broken{};
    if (!::localtime_r(&now, &broken)) return {};
    return {broken.tm_sec, broken.tm_min, broken.tm_hour, broken.tm_yday, broken.tm_year + 1900};
}

ScoreByTime::ScoreByTime(Clock clock, Scheduler* scheduler)
    : _clock(std::move(clock)), _scheduler(scheduler) {
    if (_scheduler) _scheduler->retain();
    ScoreCounter* counters = ScoreCounter::shared();
    const int id = static_cast<int>(getObjectId());
    counters->observer(ScoreCounter::kFuelTimer).add(id, [this](int value) { onTimerChanged(value); });
    counters->observer(ScoreCounter::kFuel).add(id, [this](int value) { onFuelChanged(value); });
}

ScoreByTime::~ScoreByTime() {
    ScoreCounter* counters = ScoreCounter::shared();
    const int id = static_cast<int>(getObjectId());
    counters->observer(ScoreCounter::kFuelTimer).remove(id);
    counters->observer(ScoreCounter::kFuel).remove(id);
    // Retained: the Director may have let its scheduler go before the
    // process tears services down.
    if (_scheduler) {
        _scheduler->unschedule(kTimerKey, this);
        _scheduler->release();
    }
}

void ScoreByTime::onCreate() {
    pugi::xml_document document;
    loadXmlDocument(document, "ini/fuel.xml");
    const pugi::xml_node root = document.document_element();
    _max = root.child("max").attribute("value").as_int();
    _interval = root.child("delay").attribute("value").as_int();
    // A negative figure would drain fuel or spin the timer.
    if (_max < 0 || _interval < 0) {
        log("ScoreByTime: ini/fuel.xml has max %d and delay %d; negative figures count as 0", _max,
            _interval);
        _max = std::max(_max, 0);
        _interval = std::max(_interval, 0);
    }
    if (!_scheduler) {
        _scheduler = Director::getInstance()->getScheduler();
        _scheduler->retain();
    }
    _scheduler->schedule([this](float dt) { updateTimer(dt); }, this, 1.0f, false, kTimerKey);
    restoreTime();
}

void ScoreByTime::saveTime() {
    catchUp();
    writeStamp();
}

void ScoreByTime::writeStamp() {
    UserData::shared()->write(kStampKey, toStr(_stamp.second) + "-" + toStr(_stamp.minute) + "-" +
                                             toStr(_stamp.hour) + "-" + toStr(_stamp.dayOfYear));
}

void ScoreByTime::restoreTime() {
    ScoreCounter* counters = ScoreCounter::shared();
    const std::string stamp = UserData::shared()->get(kStampKey, "");
    _stamp = _clock();
    if (stamp.empty()) {
        counters->set(ScoreCounter::kFuelTimer, _interval, true);
        counters->set(ScoreCounter::kFuel, _max, true);
    } else {
        LocalTime saved;
        std::int64_t away = 0;
        if (!parseStamp(stamp, saved)) {
            log("ScoreByTime: the saved time [%s] is malformed; counting no time away", stamp.c_str());
        } else {
            away = std::max<std::int64_t>(secondsFrom(saved, _stamp), 0);
        }
        counters->change(ScoreCounter::kFuelTimer, clampToInt(-away), true);
    }
    writeStamp();
}

void ScoreByTime::onTimerChanged(int value) {
    if (value > 0) return;
    ScoreCounter* counters = ScoreCounter::shared();
    const std::int64_t d = _interval == 0 ? 1 : _interval;
    const std::int64_t n = -std::int64_t{value} / d + 1;
    if (_interval * n > 0) counters->change(ScoreCounter::kFuelTimer, clampToInt(_interval * n), true);
    const std::int64_t room = std::int64_t{_max} - counters->get(ScoreCounter::kFuel);
    const std::int64_t amount = std::max<std::int64_t>(std::min(n, room), 0);
    if (amount > 0) counters->change(ScoreCounter::kFuel, clampToInt(amount), true);
    writeStamp();
}

void ScoreByTime::onFuelChanged(int value) {
    if (!_holding || value >= _max) return;
    // The countdown starts now from a full interval: the pair on disk says
    // so before the first second is over.
    _holding = false;
    _stamp = _clock();
    ScoreCounter::shared()->set(ScoreCounter::kFuelTimer, _interval, true);
    writeStamp();
}

void ScoreByTime::updateTimer(float) {
    catchUp();
}

void ScoreByTime::catchUp() {
    ScoreCounter* counters = ScoreCounter::shared();
    const LocalTime now = _clock();
    if (counters->get(ScoreCounter::kFuel) >= _max) {
        // Nothing changes while it holds, so nothing reaches the file: an
        // idle game does not rewrite its save every second.
        _stamp = now;
        counters->set(ScoreCounter::kFuelTimer, _interval, true);
        _holding = true;
        return;
    }
    const std::int64_t passed = secondsFrom(_stamp, now);
    if (passed == 0) return;
    // The new stamp goes with the value the timer takes now, so whenever the
    // program ends a restart counts only the time it was not running. A
    // clock set back counts nothing and goes on from where it now stands.
    _stamp = now;
    if (passed > 0) counters->change(ScoreCounter::kFuelTimer, clampToInt(-passed), true);
    writeStamp();
}

}  // namespace engine
