// The counters: change, notify, save.
#include "Classes/support/ScoreCounter.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "Classes/support/UserData.h"
#include "qk/Common.h"

namespace engine {

namespace {

std::string savedKey(int type) {
    return "scores_" + toStr(type);
}

}  // namespace

void ScoreCounter::onCreate() {
    for (int type = kGear; type <= kStars; ++type) {
        const int value = UserData::shared()->get(savedKey(type), 0);
        if (value > 0) change(type, value, false);
    }
}

void ScoreCounter::change(int type, int delta, bool save) {
    // Saved values are outside input: they may sit at the int limits.
    apply(type, static_cast<int>(std::clamp<std::int64_t>(std::int64_t{get(type)} + delta, INT_MIN, INT_MAX)),
          save);
}

void ScoreCounter::set(int type, int value, bool save) {
    apply(type, value, save);
}

void ScoreCounter::subtract(int type, int value, bool save) {
    apply(type, static_cast<int>(std::clamp<std::int64_t>(std::int64_t{get(type)} - value, INT_MIN, INT_MAX)),
          save);
}

int ScoreCounter::get(int type) const {
    const auto i = m_scores.find(type);
    return i == m_scores.end() ? 0 : i->second;
}

void ScoreCounter::apply(int type, int value, bool save) {
    m_scores[type] = value;
    const auto listeners = _observers.find(type);
    if (listeners != _observers.end()) listeners->second.pushevent(value);
    // The counter as the listeners left it: one that changed it again must
    // not see its value replaced on disk by this older one.
    if (save) UserData::shared()->write(savedKey(type), get(type));
}

}  // namespace engine
