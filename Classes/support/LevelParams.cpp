// Level economics: loading, queries, fuel and awards.
#include "Classes/support/LevelParams.h"

#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "Classes/support/ScoreCounter.h"
#include "Classes/support/UserData.h"
#include "engine/base/Log.h"
#include "engine/platform/MessageBox.h"
#include "qk/Common.h"
#include "qk/loadxml/XmlLoader.h"

namespace engine {

namespace {

// Save-file flag that becomes nonzero once the starting gold has been granted.
constexpr const char* kGrantedKey = "award_was_obtained_for_real_default";
constexpr int kNormalStars = 3;

// Counts only element children, so comments and text inside a waves node are not counted as waves.
int countElements(const pugi::xml_node& node) {
    return static_cast<int>(
        std::count_if(node.children().begin(), node.children().end(),
                      [](const pugi::xml_node& n) { return n.type() == pugi::node_element; }));
}

}  // namespace

void LevelParams::onCreate() {
    pugi::xml_document document;
    loadXmlDocument(document, "ini/realgold.xml");
    // With no "default" entry, pugixml's empty node gives the default of 0 gold.
    _defaultGold = document.document_element().child("default").attribute("value").as_int(0);

    loadXmlDocument(document, "ini/levels.xml");
    const pugi::xml_node root = document.document_element();
    // Reads "level_1", "level_2" and onward until the first name that is missing, so entries after
    // a gap are never read. Entry `level_N` is stored at index N - 1 and loads map file `mapN-1`.
    for (int number = 1;; ++number) {
        const pugi::xml_node entry = root.child(("level_" + toStr(number)).c_str());
        if (!entry) break;
        Level level;
        // Each star's gold defaults to 1, and `stars` always holds three entries, so a normal
        // `getMaxStars` gives 3.
        level.stars = {entry.attribute("star1").as_int(1), entry.attribute("star2").as_int(1),
                       entry.attribute("star3").as_int(1)};
        level.hardStars = entry.attribute("starshard").as_int(0);
        level.hardAward = entry.attribute("starhard").as_int(0);
        level.hardExclude = entry.attribute("excludetext").as_string();
        level.fuel = entry.attribute("fuel").as_int(1);
        level.hardFuel = entry.attribute("fuelhard").as_int(1);
        loadLevelFile(number - 1, level);
        _levels[number - 1] = level;
    }

    UserData* save = UserData::shared();
    // The flag is written after the gold is added, so later starts skip the grant.
    if (save->get(kGrantedKey, 0) == 0) {
        ScoreCounter::shared()->add(ScoreCounter::kGold, _defaultGold, true);
        save->write(kGrantedKey, 1);
    }
}

// A map without a "normal" child takes its normal figures from the root. Hard figures come only
// from a "hard" child; without one they are 0 through pugixml's defaults for an empty node.
void LevelParams::loadLevelFile(int index, Level& out) const {
    pugi::xml_document document;
    loadXmlDocument(document, ("ini/maps/map" + toStr(index) + ".xml").c_str());
    const pugi::xml_node root = document.document_element();
    pugi::xml_node normal = root.child("normal");
    if (!normal) normal = root;
    out.startscore = normal.attribute("startscore").as_int(0);
    out.healths = normal.attribute("healths").as_int(0);
    out.exclude = normal.attribute("exclude").as_string();
    const pugi::xml_node hard = root.child("hard");
    out.hardStartscore = hard.attribute("startscore").as_int(0);
    out.hardHealths = hard.attribute("healths").as_int(0);
    // A missing "waves" or "waves_hard" node counts as 0 waves.
    out.waves = countElements(root.child("waves"));
    out.hardWaves = countElements(root.child("waves_hard"));
}

const LevelParams::Level* LevelParams::find(int level) const {
    const auto i = _levels.find(level);
    return i == _levels.end() ? nullptr : &i->second;
}

// The message box shows on every call for an unknown level, not once per level.
const LevelParams::Level* LevelParams::findOrSay(int level, const char* what) {
    const Level* entry = find(level);
    if (!entry) {
        const std::string message =
            std::string("Sorry, I have not ") + what + " for level [" + toStr(level) + "]";
        MessageBox(message.c_str(), "Error");
    }
    return entry;
}

int LevelParams::getMaxStars(int level, bool hard) {
    const Level* entry = findOrSay(level, "award");
    if (!entry) return 0;
    // In normal mode this is the number of star gold entries, which is 3; in hard mode it is the
    // extra stars a hard win is worth.
    return hard ? entry->hardStars : static_cast<int>(entry->stars.size());
}

int LevelParams::getAward(int level, int stars, bool hard) {
    const Level* entry = findOrSay(level, "award");
    // A star count of zero or less pays nothing whatever the mode, so a lost level (0 stars) is
    // worth 0 gold.
    if (!entry || stars < 1) return 0;
    if (hard) return entry->hardAward;
    if (stars > kNormalStars) {
        log("LevelParams: %d stars for level [%d]; a normal win is worth at most %d", stars, level,
            kNormalStars);
        stars = kNormalStars;
    }
    // Here `stars` is between 1 and 3; two stars read `stars[1]`.
    return entry->stars[static_cast<std::size_t>(stars - 1)];
}

int LevelParams::getFuel(int level, bool hard) {
    const Level* entry = findOrSay(level, "fuel");
    if (!entry) return 0;
    return hard ? entry->hardFuel : entry->fuel;
}

int LevelParams::getStartScore(int level, bool hard) const {
    const Level* entry = find(level);
    if (!entry) log("LevelParams: no start score for level [%d]", level);
    return !entry ? 0 : hard ? entry->hardStartscore : entry->startscore;
}

int LevelParams::getWavesCount(int level, bool hard) const {
    const Level* entry = find(level);
    if (!entry) log("LevelParams: no waves for level [%d]", level);
    return !entry ? 0 : hard ? entry->hardWaves : entry->waves;
}

int LevelParams::getHealths(int level, bool hard) const {
    const Level* entry = find(level);
    if (!entry) log("LevelParams: no lives for level [%d]", level);
    return !entry ? 0 : hard ? entry->hardHealths : entry->healths;
}

std::string LevelParams::getExclude(int level, bool hard) const {
    const Level* entry = find(level);
    if (!entry) log("LevelParams: no excluded towers for level [%d]", level);
    return !entry ? std::string() : hard ? entry->hardExclude : entry->exclude;
}

// `hard` is written only when this returns true; the result is false while no scene has set the
// mode callback.
bool LevelParams::hardInPlay(const char* caller, bool& hard) const {
    if (!gameModeOfLevelInPlay) {
        log("LevelParams::%s: no level in play; nothing done", caller);
        return false;
    }
    hard = gameModeOfLevelInPlay() == kHardMode;
    return true;
}

void LevelParams::spendFuel(int level) {
    bool hard = false;
    if (!hardInPlay("spendFuel", hard)) return;
    ScoreCounter::shared()->subtract(ScoreCounter::kFuel, getFuel(level, hard), true);
}

void LevelParams::giveAward(int level, int stars) {
    bool hard = false;
    if (!hardInPlay("giveAward", hard)) return;
    const int award = getAward(level, stars, hard);
    // The message is out; an unknown level pays neither gold nor stars.
    if (!find(level)) return;
    ScoreCounter::shared()->add(ScoreCounter::kGold, award, true);
    // A lost level pays no stars and 0 gold, yet still reaches the checkpoint below.
    if (stars >= 1) payStars(level, stars, hard);
    // The board calls this last when a level ends: the level's results,
    // won or lost, become safe from a power cut here.
    UserData::shared()->checkpoint();
}

// The stars due are the level's total minus those already paid, never below 0. A normal win counts
// at most 3; a hard win counts 3 plus `hardStars`, whatever `stars` was. Example: with `hardStars`
// 2 and 3 already paid from a normal win, a hard win pays 5 - 3 = 2.
void LevelParams::payStars(int level, int stars, bool hard) {
    const std::int64_t total = hard ? std::int64_t{getMaxStars(level, false)} + getMaxStars(level, true)
                                    : std::min(stars, kNormalStars);
    UserData* save = UserData::shared();
    const int paid = save->level_getPaidStars(level);
    // The upper bound keeps `paid + due` within int when the sum is saved.
    const int due = static_cast<int>(std::clamp<std::int64_t>(total - paid, 0, INT_MAX - paid));
    ScoreCounter::shared()->add(ScoreCounter::kStars, due, true);
    // Saving the new total means a replay pays only stars not paid before, and a second equal win
    // pays none.
    save->level_setPaidStars(level, paid + due);
}

}  // namespace engine
