// The tower catalogue: prices from the catalogue file, ratings from the
// towers' unit files.
#include "Classes/game/tower/TowersInfo.h"

#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <cmath>

#include "Classes/support/UserData.h"
#include "qk/Common.h"
#include "qk/DataFault.h"
#include "qk/Language.h"
#include "qk/loadxml/XmlLoader.h"

namespace engine {

namespace {

constexpr unsigned kBeyondTheList = 999;

std::vector<unsigned> readPrices(const std::string& text) {
    std::vector<std::string> parts;
    split(parts, text, ',');
    std::vector<unsigned> prices;
    for (const std::string& part : parts)
        prices.push_back(static_cast<unsigned>(std::max(strToInt(part), 0)));
    return prices;
}

template <class T>
const T* entry(const std::vector<T>& list, unsigned level) {
    return level >= 1 && level <= list.size() ? &list[level - 1] : nullptr;
}

int rating(const std::vector<float>& list, unsigned level) {
    const float* value = entry(list, level);
    return value ? static_cast<int>(*value) : 0;
}

}  // namespace

qkTowersInfo::qkTowersInfo() {
    pugi::xml_document document;
    loadXmlDocument(document, "ini/towers.xml");
    const pugi::xml_node root = document.document_element();
    _digCost = root.attribute("digcost").as_int(0);
    int order = 0;
    for (pugi::xml_node node : root.children()) {
        if (node.type() != pugi::node_element) continue;
        const std::string name = node.attribute("name").as_string();
        towerInfo info;
        info.order = order++;
        info.cost = readPrices(node.child("cost").attribute("value").as_string());
        info.costLab = readPrices(node.child("costlab").attribute("value").as_string());
        info.sellRate = node.child("sell").attribute("value").as_float(0.0f);
        info.minLevel = node.child("minlevel").attribute("value").as_int(0);
        info.desc = Language::shared()->string(node.child("desc").attribute("value").as_string());
        loadLevels(name, info);
        _towers[name] = info;
    }
    for (auto& [name, info] : _towers) {
        for (float& value : info.dmg)
            value = value / _maxDmg * 9 + 1;
        for (float& value : info.rng)
            value = value / _maxRadius * 9 + 1;
        for (float& value : info.spd)
            value = value / _maxSpeed * 9 + 1;
    }
    unlockByPassedLevels();
}

void qkTowersInfo::loadLevels(const std::string& name, towerInfo& info) {
    int maxLevel = 1;
    for (int level = 1; level <= maxLevel; ++level) {
        const std::string file = "ini/units/" + name + toStr(level) + ".xml";
        pugi::xml_document document;
        loadXmlDocument(document, file.c_str());
        const pugi::xml_node root = document.document_element();
        if (level == 1) maxLevel = root.attribute("maxlevel").as_int(1);
        const pugi::xml_node effects = root.child("effects").child("positive");
        const pugi::xml_node params = root.child("machine_unit").child("params");
        const float delay = params.child("state_readyfire").attribute("delay").as_float(0.0f);
        const int volume = params.child("state_readyfire").attribute("charge_volume").as_int(0);
        const float duration = params.child("state_charging").attribute("duration").as_float(0.0f);
        const float period = duration + delay * static_cast<float>(volume);
        // Not positive, or not a number: no shots at all, never infinite ones.
        const float speed = period > 0 ? 1.0f / period : 0.0f;
        const float hit =
            effects.attribute("damage").as_float(0.0f) +
            effects.attribute("fireRate").as_float(0.0f) * effects.attribute("fireTime").as_float(0.0f) +
            effects.attribute("iceRate").as_float(0.0f) * effects.attribute("iceTime").as_float(0.0f) +
            effects.attribute("electroRate").as_float(0.0f) * effects.attribute("electroTime").as_float(0.0f);
        const float damage = hit * static_cast<float>(volume) * speed;
        const float radius = root.attribute("radius").as_float(0.0f);
        // The report names the value that made the rating what it is: the
        // charge time unless it is sound, the volley size unless it is sound.
        const bool charges = duration > 0;
        DATA_ASSERT(speed > 0, charges ? dataPlace(file, params, "state_readyfire", "delay")
                                       : dataPlace(file, params, "state_charging", "duration"));
        DATA_ASSERT(damage > 0, volume > 0 ? dataPlace(file, root, "effects/positive", "damage")
                                           : dataPlace(file, params, "state_readyfire", "charge_volume"));
        DATA_ASSERT(radius > 0, dataPlace(file, root, "radius"));
        info.dmg.push_back(damage);
        info.rng.push_back(radius);
        info.spd.push_back(speed);
        _maxDmg = std::max(_maxDmg, damage);
        _maxRadius = std::max(_maxRadius, radius);
        _maxSpeed = std::max(_maxSpeed, speed);
    }
}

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

unsigned qkTowersInfo::costLab(const std::string& tower, unsigned level) const {
    const towerInfo* info = find(tower);
    if (!info) return 0;
    const unsigned* price = entry(info->costLab, level);
    return price ? *price : kBeyondTheList;
}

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

float qkTowersInfo::exactRating(const std::string& tower, unsigned level, Rating which) const {
    const towerInfo* info = find(tower);
    if (!info) return 0.0f;
    const std::vector<float>& list = which == Rating::Damage  ? info->dmg
                                     : which == Rating::Range ? info->rng
                                                              : info->spd;
    const float* value = entry(list, level);
    return value ? *value : 0.0f;
}

float qkTowersInfo::radius(const std::string& tower, unsigned level) const {
    const towerInfo* info = find(tower);
    const float* range = info ? entry(info->rng, level) : nullptr;
    return range ? (*range - 1) * _maxRadius / 9 : 0.0f;
}

std::string qkTowersInfo::desc(const std::string& tower) const {
    const towerInfo* info = find(tower);
    return info ? info->desc : std::string();
}

void qkTowersInfo::getTowerNames(std::vector<std::string>& out) const {
    std::vector<const std::pair<const std::string, towerInfo>*> ordered;
    for (const auto& tower : _towers)
        ordered.push_back(&tower);
    std::sort(ordered.begin(), ordered.end(),
              [](auto* a, auto* b) { return a->second.order < b->second.order; });
    for (const auto* tower : ordered)
        out.push_back(tower->first);
}

void qkTowersInfo::unlockByPassedLevels() {
    UserData* save = UserData::shared();
    const int passed = save->level_getPassed();
    for (const auto& [name, info] : _towers) {
        if (info.minLevel > passed) continue;
        save->tower_upgradeLevel(name, std::max(save->tower_upgradeLevel(name), 1));
    }
}

}  // namespace engine
