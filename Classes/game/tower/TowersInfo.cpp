// The tower catalogue: prices from the catalogue file, ratings from the
// towers' unit files.
#include "Classes/game/tower/TowersInfo.h"

#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "Classes/support/UserData.h"
#include "engine/platform/FileUtils.h"
#include "qk/Common.h"
#include "qk/DataFault.h"
#include "qk/Language.h"
#include "qk/loadxml/XmlLoader.h"

namespace engine {

namespace {

// Only a known tower's level outside its list gets this price. An unknown name gets 0 from `cost`
// and `costLab`.
constexpr unsigned kBeyondTheList = 999;
// Also named in data reports, so a fault points into this file.
constexpr const char* kCatalogueFile = "ini/towers.xml";

// Splits on commas and clamps each negative part to 0: "100,150,-5" gives {100, 150, 0}. Position
// i holds the price of level i + 1.
std::vector<unsigned> readPrices(const std::string& text) {
    std::vector<std::string> parts;
    split(parts, text, ',');
    std::vector<unsigned> prices;
    for (const std::string& part : parts)
        prices.push_back(static_cast<unsigned>(std::max(strToInt(part), 0)));
    return prices;
}

// Maps a 1-based level onto the list. For a list of three, level 3 is element 2, while levels 0
// and 4 give null.
template <class T>
const T* entry(const std::vector<T>& list, unsigned level) {
    return level >= 1 && level <= list.size() ? &list[level - 1] : nullptr;
}

// A rating's figure: positive and finite, so that the scale of ratings
// stays a number.
bool sound(float figure) {
    // NaN fails the first test, and the second rules out positive infinity.
    return figure > 0 && std::isfinite(figure);
}

// The place of the first of `figures` whose text reads as a number that is
// not finite, for the report of the rating it sank; else `otherwise`.
std::string unsoundFigure(const std::string& file,
                          std::initializer_list<std::pair<pugi::xml_node, const char*>> figures,
                          const std::string& otherwise) {
    // Figures are checked in the order given. A missing attribute reads as 0, which is finite, so
    // it is never the one named.
    for (const auto& [element, attribute] : figures) {
        if (!std::isfinite(element.attribute(attribute).as_float(0.0f)))
            return dataPlace(file, element, attribute);
    }
    return otherwise;
}

// Truncates toward zero: a scaled 3.25 rates 3. Scaled values lie in 1 to 10, so the result does
// too.
int rating(const std::vector<float>& list, unsigned level) {
    const float* value = entry(list, level);
    return value ? static_cast<int>(*value) : 0;
}

}  // namespace

qkTowersInfo::qkTowersInfo() {
    pugi::xml_document document;
    loadXmlDocument(document, kCatalogueFile);
    const pugi::xml_node root = document.document_element();
    _digCost = readAmount(kCatalogueFile, root, "digcost", 0);
    // Counts only element children, so `getTowerNames` can return the file's order after the map
    // has sorted by name.
    int order = 0;
    for (pugi::xml_node node : root.children()) {
        // Comments and text between entries are skipped and take no place in the order.
        if (node.type() != pugi::node_element) continue;
        const std::string name = node.attribute("name").as_string();
        towerInfo info;
        info.order = order++;
        info.cost = readPrices(node.child("cost").attribute("value").as_string());
        info.costLab = readPrices(node.child("costlab").attribute("value").as_string());
        // A missing "sell" reads as 0, so the tower refunds nothing.
        info.sellRate = node.child("sell").attribute("value").as_float(0.0f);
        info.minLevel = node.child("minlevel").attribute("value").as_int(0);
        info.desc = Language::shared()->string(node.child("desc").attribute("value").as_string());
        // This also raises the catalogue-wide maxima, which the scaling below needs from every
        // tower first.
        loadLevels(node, info);
        // A repeated name replaces the earlier entry, keeping the later one's order.
        _towers[name] = info;
    }
    // Maps each raw figure from 0..max onto 1..10, so the best level in the catalogue rates 10.
    // With a maximum damage of 40, a damage of 10 becomes 10 / 40 * 9 + 1 = 3.25. The maxima are
    // positive here because every level passed the checks for positive figures.
    for (auto& [name, info] : _towers) {
        for (float& value : info.dmg)
            value = value / _maxDmg * 9 + 1;
        for (float& value : info.rng)
            value = value / _maxRadius * 9 + 1;
        for (float& value : info.spd)
            value = value / _maxSpeed * 9 + 1;
    }
    // Runs once the catalogue is built, so a saved game already past a tower's "minlevel" has it
    // at once.
    unlockByPassedLevels();
}

void qkTowersInfo::loadLevels(const pugi::xml_node& entry, towerInfo& info) {
    const std::string name = entry.attribute("name").as_string();
    // Starting at 1 makes the level-1 file always read. Its "maxlevel" then bounds the loop, and a
    // missing, 0 or negative value stops after level 1.
    int maxLevel = 1;
    // The level 1 file names how many more there are.
    pugi::xml_document first;
    for (int level = 1; level <= maxLevel; ++level) {
        // For a tower "a", level 2 reads "ini/units/a2.xml".
        const std::string file = "ini/units/" + name + toStr(level) + ".xml";
        // A missing level-1 file is blamed on the catalogue entry's name, and a later one on the
        // "maxlevel" that asked for it.
        DATA_ASSERT(FileUtils::getInstance()->isFileExist(file),
                    "no tower file " + file + " for " +
                        (level == 1 ? dataPlace(kCatalogueFile, entry, "name")
                                    : dataPlace("ini/units/" + name + "1.xml", first.document_element(),
                                                "maxlevel")));
        pugi::xml_document document;
        loadXmlDocument(document, file.c_str());
        const pugi::xml_node root = document.document_element();
        if (level == 1) {
            maxLevel = root.attribute("maxlevel").as_int(1);
            first.reset(document);
        }
        const pugi::xml_node effects = root.child("effects").child("positive");
        const pugi::xml_node params = root.child("machine_unit").child("params");
        const float delay = params.child("state_readyfire").attribute("delay").as_float(0.0f);
        const int volume = params.child("state_readyfire").attribute("charge_volume").as_int(0);
        const float duration = params.child("state_charging").attribute("duration").as_float(0.0f);
        // A volley takes the charge time plus one delay per shot: duration 2, delay 0.5 and volume
        // 4 give a period of 4 s and a speed of 0.25 volleys per second.
        const float period = duration + delay * static_cast<float>(volume);
        // Not positive, or not a number: no shots at all, never infinite ones.
        const float speed = period > 0 ? 1.0f / period : 0.0f;
        // Direct damage plus, for each effect, its rate times its time.
        const float hit =
            effects.attribute("damage").as_float(0.0f) +
            effects.attribute("fireRate").as_float(0.0f) * effects.attribute("fireTime").as_float(0.0f) +
            effects.attribute("iceRate").as_float(0.0f) * effects.attribute("iceTime").as_float(0.0f) +
            effects.attribute("electroRate").as_float(0.0f) * effects.attribute("electroTime").as_float(0.0f);
        // Damage per second: a hit of 10, volume 4 and speed 0.25 give 10. A volume of 0 makes it
        // 0, which the check below rejects.
        const float damage = hit * static_cast<float>(volume) * speed;
        const float radius = root.attribute("radius").as_float(0.0f);
        // The report names the value that made the rating what it is: a
        // figure that is not a finite number, else the charge time unless it
        // is sound, the volley size unless it is sound.
        const pugi::xml_node readyfire = params.child("state_readyfire");
        const pugi::xml_node charging = params.child("state_charging");
        const bool charges = duration > 0;
        DATA_ASSERT(sound(speed),
                    unsoundFigure(file, {{charging, "duration"}, {readyfire, "delay"}},
                                  charges ? dataPlace(file, params, "state_readyfire", "delay")
                                          : dataPlace(file, params, "state_charging", "duration")));
        DATA_ASSERT(sound(damage),
                    unsoundFigure(file,
                                  {{effects, "damage"},
                                   {effects, "fireRate"},
                                   {effects, "fireTime"},
                                   {effects, "iceRate"},
                                   {effects, "iceTime"},
                                   {effects, "electroRate"},
                                   {effects, "electroTime"}},
                                  volume > 0 ? dataPlace(file, root, "effects/positive", "damage")
                                             : dataPlace(file, params, "state_readyfire", "charge_volume")));
        DATA_ASSERT(sound(radius), dataPlace(file, root, "radius"));
        // A built tower finds its next level's file and its prices by the name
        // its own file gives it: a name that leads elsewhere would stop only at
        // its first upgrade, naming two files that are not there.
        DATA_ASSERT(
            name == root.attribute("name").as_string(),
            "tower file " + file + " is not named \"" + name + "\": " + dataPlace(file, root, "name"));
        // Raw figures are stored here and scaled in the constructor only once every tower is
        // loaded.
        info.dmg.push_back(damage);
        info.rng.push_back(radius);
        info.spd.push_back(speed);
        _maxDmg = std::max(_maxDmg, damage);
        _maxRadius = std::max(_maxRadius, radius);
        _maxSpeed = std::max(_maxSpeed, speed);
    }
}

// Returns a pointer into the map, which stays valid because the map is never changed after
// construction.
const qkTowersInfo::towerInfo* qkTowersInfo::find(const std::string& tower) const {
    const auto i = _towers.find(tower);
    return i == _towers.end() ? nullptr : &i->second;
}

unsigned qkTowersInfo::cost(const std::string& tower, unsigned level) const {
    const towerInfo* info = find(tower);
    if (!info) return 0;
    const unsigned* price = entry(info->cost, level);
    return price ? *price : kBeyondTheList;
}

int qkTowersInfo::minLevel(const std::string& tower) const {
    const towerInfo* info = find(tower);
    return info ? info->minLevel : 0;
}

unsigned qkTowersInfo::costLab(const std::string& tower, unsigned level) const {
    const towerInfo* info = find(tower);
    if (!info) return 0;
    const unsigned* price = entry(info->costLab, level);
    return price ? *price : kBeyondTheList;
}

// Unlike `cost`, an unknown tower or a level outside the list refunds 0 here. A price of 200 at
// rate 0.6 refunds 120, and a NaN rate fails `refund > 0` and refunds 0.
unsigned qkTowersInfo::sellCost(const std::string& tower, unsigned level) const {
    const towerInfo* info = find(tower);
    const unsigned* price = info ? entry(info->cost, level) : nullptr;
    if (!price) return 0;
    const double refund = static_cast<double>(*price) * info->sellRate;
    // A sell rate from data may be negative or huge: the refund stays a price.
    return refund > 0 ? static_cast<unsigned>(std::min(refund, static_cast<double>(UINT_MAX))) : 0;
}

int qkTowersInfo::dmg(const std::string& tower, unsigned level) const {
    const towerInfo* info = find(tower);
    return info ? rating(info->dmg, level) : 0;
}

int qkTowersInfo::rng(const std::string& tower, unsigned level) const {
    const towerInfo* info = find(tower);
    return info ? rating(info->rng, level) : 0;
}

int qkTowersInfo::spd(const std::string& tower, unsigned level) const {
    const towerInfo* info = find(tower);
    return info ? rating(info->spd, level) : 0;
}

// Any value other than Damage or Range reads the speed list.
float qkTowersInfo::exactRating(const std::string& tower, unsigned level, Rating which) const {
    const towerInfo* info = find(tower);
    if (!info) return 0.0f;
    const std::vector<float>& list = which == Rating::Damage  ? info->dmg
                                     : which == Rating::Range ? info->rng
                                                              : info->spd;
    const float* value = entry(list, level);
    return value ? *value : 0.0f;
}

// Undoes the scaling: with a largest radius of 300, a range rating of 5.5 gives 4.5 * 300 / 9 =
// 150, the unit file's radius up to float rounding.
float qkTowersInfo::radius(const std::string& tower, unsigned level) const {
    const towerInfo* info = find(tower);
    const float* range = info ? entry(info->rng, level) : nullptr;
    return range ? (*range - 1) * _maxRadius / 9 : 0.0f;
}

// The text was already passed through `Language` at load.
std::string qkTowersInfo::desc(const std::string& tower) const {
    const towerInfo* info = find(tower);
    return info ? info->desc : std::string();
}

// The map is sorted by name, so pointers are sorted back into file order. `out` is appended to,
// not cleared.
void qkTowersInfo::getTowerNames(std::vector<std::string>& out) const {
    std::vector<const std::pair<const std::string, towerInfo>*> ordered;
    for (const auto& tower : _towers)
        ordered.push_back(&tower);
    std::sort(ordered.begin(), ordered.end(),
              [](auto* a, auto* b) { return a->second.order < b->second.order; });
    for (const auto* tower : ordered)
        out.push_back(tower->first);
}

// A missing "minlevel" reads as 0.
void qkTowersInfo::unlockByPassedLevels() {
    UserData* save = UserData::shared();
    const int passed = save->level_getPassed();
    for (const auto& [name, info] : _towers) {
        if (info.minLevel > passed) continue;
        // Never lowers a saved level: an upgraded tower keeps its level, and a locked one rises to
        // 1.
        save->tower_upgradeLevel(name, std::max(save->tower_upgradeLevel(name), 1));
    }
}

}  // namespace engine
