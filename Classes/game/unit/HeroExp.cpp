// Hero progression: levels from experience, skills, availability.
#include "Classes/game/unit/HeroExp.h"

#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "Classes/support/UserData.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "qk/Common.h"
#include "qk/loadxml/XmlLoader.h"

namespace engine {

namespace {

// These heroes always have a skill list of kSkillsPerHero entries, even before anything is saved.
constexpr const char* kHeroes[] = {"hero1", "hero2", "hero3"};
constexpr unsigned kSkillsPerHero = 5;
// A starting experience in the rules file must lie within 0..1e11; anything outside that range,
// NaN included, is logged and read as 0.
constexpr float kMaxExp = 10E+10f;

// Reads the "exp" attribute of each element child in document order, 0 when it is absent; comments
// and text are skipped. All three rule lists, the prices included, come from "exp".
std::vector<float> readList(const pugi::xml_node& list) {
    std::vector<float> values;
    for (pugi::xml_node item : list.children()) {
        if (item.type() == pugi::node_element) values.push_back(item.attribute("exp").as_float(0.0f));
    }
    return values;
}

template <class T>
T at(const std::vector<T>& list, unsigned index) {
    return index < list.size() ? list[index] : T{};
}

// For example, "hero1" and skill 2 give the key "hero_pointshero12".
std::string pointsKey(const std::string& hero, std::size_t skill) {
    return "hero_points" + hero + toStr(static_cast<int>(skill));
}

}  // namespace

void HeroExp::onCreate() {
    pugi::xml_document document;
    loadXmlDocument(document, "ini/herolevels.xml");
    const pugi::xml_node root = document.document_element();
    _expThresholds = readList(root.child("exp"));
    _levelExp = readList(root.child("levels"));
    _upgradeCosts.clear();
    for (float cost : readList(root.child("upgradecost"))) {
        // Truncated to a price; what no price can be is 0 or the largest.
        _upgradeCosts.push_back(!(cost > 0)                            ? 0u
                                : cost >= static_cast<float>(UINT_MAX) ? UINT_MAX
                                                                       : static_cast<unsigned>(cost));
    }

    UserData* save = UserData::shared();
    for (pugi::xml_node hero : root.child("heroesparams").children()) {
        if (hero.type() != pugi::node_element) continue;
        const std::string name = hero.attribute("name").as_string();
        _availableAfter[name] =
            static_cast<int>(std::min<unsigned>(hero.attribute("availabledafterlevel").as_uint(0), INT_MAX));
        float start = hero.attribute("exp").as_float(0.0f);
        if (!(start >= 0 && start <= kMaxExp)) {
            log("HeroExp: the starting experience of [%s] is out of 0..1e11; using 0", name.c_str());
            start = 0;
        }
        // Saved experience is only raised: a saved 300 with a start of 100 stays 300.
        save->hero_setEXP(name, std::max(save->hero_getEXP(name), start));
    }

    for (const char* hero : kHeroes)
        _skills[hero].assign(kSkillsPerHero, 0);
    for (auto& [hero, skills] : _skills) {
        for (std::size_t i = 0; i < skills.size(); ++i) {
            // A missing saved entry keeps the current value, which is 0 from the assignment above.
            const int saved = save->get(pointsKey(hero, i), static_cast<int>(skills[i]));
            if (saved < 0)
                log("HeroExp: the saved skill %s is %d; using 0", pointsKey(hero, i).c_str(), saved);
            skills[i] = static_cast<unsigned>(std::max(saved, 0));
        }
    }
    unlockByPassedLevels();
}

// With thresholds {100,300,600}, exp 200 reaches level 1 and lies halfway to 300, so the result is
// 1.5; exp 600 gives level 3 with fraction 0; NaN counts as 0.
HeroExp::Level HeroExp::getLevel(float exp) const {
    if (_expThresholds.empty()) return {};
    if (std::isnan(exp)) exp = 0;
    std::size_t level = 0;
    while (level < _expThresholds.size() && _expThresholds[level] <= exp)
        ++level;
    float fraction = 0.0f;
    if (level < _expThresholds.size()) {
        const float reached = level > 0 ? _expThresholds[level - 1] : 0.0f;
        fraction = (exp - reached) / (_expThresholds[level] - reached);
    }
    const float whole = static_cast<float>(level);
    return {whole + fraction, whole, fraction};
}

float HeroExp::getExpThreshold(unsigned heroLevel) const {
    return at(_expThresholds, heroLevel);
}

float HeroExp::getExpForGameLevel(unsigned levelIndex) const {
    return at(_levelExp, levelIndex);
}

float HeroExp::getUpgradeCost(unsigned heroLevel) const {
    return static_cast<float>(at(_upgradeCosts, heroLevel));
}

void HeroExp::getSkills(const std::string& hero, std::vector<unsigned>& out) {
    // operator[] inserts an empty list for an unknown hero, which is why this method is not const.
    out = _skills[hero];
}

void HeroExp::setSkills(const std::string& hero, const std::vector<unsigned>& skills) {
    _skills[hero] = skills;
    UserData* save = UserData::shared();
    for (std::size_t i = 0; i < skills.size(); ++i)
        save->write(pointsKey(hero, i), static_cast<int>(std::min<unsigned>(skills[i], INT_MAX)));
}

unsigned HeroExp::skillPoints(const std::string& hero) {
    const std::uint64_t level =
        static_cast<std::uint64_t>(getLevel(UserData::shared()->hero_getEXP(hero)).level);
    const std::vector<unsigned>& skills = _skills[hero];
    // Summed in 64 bits so that large saved values cannot wrap; for example, level 4 with skills
    // {1,2,0,0,0} leaves 1 point.
    const std::uint64_t given = std::accumulate(skills.begin(), skills.end(), std::uint64_t{0});
    if (given > level) {
        log("HeroExp: [%s] has %llu skill levels at hero level %llu; no points left", hero.c_str(),
            static_cast<unsigned long long>(given), static_cast<unsigned long long>(level));
        return 0;
    }
    return static_cast<unsigned>(level - given);
}

bool HeroExp::isHeroAvailable(const std::string& hero) {
    return UserData::shared()->get("hero_bought" + hero, false);
}

void HeroExp::setHeroAvailable(const std::string& hero) {
    UserData::shared()->write("hero_bought" + hero, true);
}

int HeroExp::getAvailableAfterLevel(const std::string& hero) const {
    const auto i = _availableAfter.find(hero);
    return i == _availableAfter.end() ? 0 : i->second;
}

void HeroExp::unlockByPassedLevels() {
    const int passed = UserData::shared()->level_getPassed();
    for (const auto& [hero, after] : _availableAfter) {
        // A hero unlocks once the number of passed levels reaches its threshold; one already
        // bought is not written again.
        if (after <= passed && !isHeroAvailable(hero)) setHeroAvailable(hero);
    }
}

}  // namespace engine
