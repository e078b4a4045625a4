// The common attributes of a skill element, and the numbers the kinds read.
#include "Classes/game/unit/UnitSkill.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "qk/Common.h"
#include "qk/DataFault.h"

namespace engine {

namespace {

// Whether nothing but blanks follows the number.
bool onlyBlanksAfter(const char* end) {
    // Only spaces and tabs are skipped: "3 " passes, but "3x" or a trailing newline does not.
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0';
}

void logUnreadable(const pugi::xml_node& element, const char* name) {
    logOnce("skill %s is no number; the default is taken",
            dataPlace(currentDataFile(), element, name).c_str());
}

}  // namespace

bool UnitSkill::init(const pugi::xml_node& element, Unit* unit) {
    _onlyState = element.attribute("onlystate").as_string();
    _unitSkill = element.attribute("unitskill").as_string();
    // An unreadable level falls back to 0 with a log entry.
    _unitSkillLevel = readInt(element, "unitskilllevel", 0);
    _unit = unit;
    // The attributes are kept even without an owner; only the result tells of it.
    return unit != nullptr;
}

float UnitSkill::readFloat(const pugi::xml_node& element, const char* name, float fallback) {
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) return fallback;
    const char* text = attribute.value();
    char* end = nullptr;
    // Cleared first: strtof and strtoll set errno only on failure, so an ERANGE left from an
    // earlier call would reject a good number.
    errno = 0;
    const float value = std::strtof(text, &end);
    // An empty or digitless text leaves end at text; isfinite turns away the inf and nan that
    // strtof accepts.
    if (end == text || !onlyBlanksAfter(end) || errno == ERANGE || !std::isfinite(value)) {
        logUnreadable(element, name);
        return fallback;
    }
    return value;
}

int UnitSkill::readInt(const pugi::xml_node& element, const char* name, int fallback) {
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) return fallback;
    const char* text = attribute.value();
    char* end = nullptr;
    errno = 0;
    // Read as long long and range-checked, so "3000000000" falls back instead of wrapping.
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || !onlyBlanksAfter(end) || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        logUnreadable(element, name);
        return fallback;
    }
    return static_cast<int>(value);
}

const std::string& UnitSkill::getSkillType() const {
    // Static, so the returned reference outlives the call.
    static const std::string none;
    return none;
}

}  // namespace engine
