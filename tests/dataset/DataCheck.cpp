/*
 * Checks a game data tree under a root folder against what the game needs. It verifies that XML
 * and plist files parse, and that pictures, animation frames, sounds and text ids named by data
 * files or by fixed lists here exist. It also checks that units, waves, levels and the loading
 * screen agree with each other. The constructor maps atlas names to plist sheets, which
 * checkPicture uses to resolve "atlas::frame" names, reading each sheet's keys once into _frames.
 * Every check lists files with files() and reports through note, against the file at fault;
 * soundsResolve fills _soundFiles and _musicFiles before decoding them.
 */
#include "tests/dataset/DataCheck.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <utility>

#include "engine/platform/linux/AudioBackendDecoder.h"
#include "qk/Constants.h"
#include "qk/ParamCollection.h"

namespace dataset {

namespace fs = std::filesystem;

namespace {

// The names the code builds itself, not read from a data file. Pictures:
std::vector<std::string> codePictures() {
    // Fixed paths from the root, checked one by one by picturesResolve and reported as named by
    // "the code".
    std::vector<std::string> names = {
        "images/square.png",
        "images/map/point.png",
        "images/maings/progbar1.png",
        "images/maings/progbar2.png",
        "images/gamescene/circle.png",
        "images/gamescene/empty_touch.png",
        "images/gamescene/icon_x.png",
        "images/gamescene/icon_x_10.png",
        "images/gamescene/icon_lifes.png",
        "images/gamescene/icon_gear.png",
        "images/gamescene/icon_wave1.png",
        "images/gamescene/unactive_slot.png",
        "images/gamescene/menucreatetower/menu_lock2.png",
        "images/effects/ice_block.png",
    };
    // Adds wave_direction0.png through wave_direction3.png, four names.
    for (int i = 0; i < 4; ++i)
        names.push_back("images/gamescene/wave_direction" + std::to_string(i) + ".png");
    // Adds ice1.png through ice3.png; numbering starts at 1 here, unlike the loop above.
    for (int i = 1; i <= 3; ++i)
        names.push_back("images/effects/ice" + std::to_string(i) + ".png");
    // The strike buttons: paratroopers ("desant_2") and the air strike
    // ("desant_1"), each normal, pressed and disabled.
    for (const char* button : {"desant_1", "desant_2"})
        for (const char* state : {"", "_1", "_3"})
            names.push_back(std::string("images/gamescene/button_") + button + state + ".png");
    // Numbered frames: the prefix, the count, the digits.
    const struct {
        // An atlas name, "::", then the frame stem the number is appended to; checkPicture splits
        // the result at the "::".
        const char* prefix;
        // Frames are numbered from 1 up to and including count.
        int count;
    } numbered[] = {
        {"splash::splash1_", 11},
        {"lighting::lighting", 6},
        {"electro::electro_man_", 4},
        {"electro::electro_tank_", 4},
        {"fire2::fire2_", 10},
        {"healing.blue::hill_blue_00", 19},
        {"healing.red::hill_red00", 19},
        {"buttoln_skills::button_airstike_animation1_", 7},
        {"buttoln_skills::button_airstike_animation2_", 7},
    };
    // For example, {"splash::splash1_", 11} yields splash::splash1_0001.png through
    // splash::splash1_0011.png, while "healing.red::hill_red00" ends in "00" and yields
    // hill_red0001.png through hill_red0019.png.
    for (const auto& frames : numbered)
        for (int i = 1; i <= frames.count; ++i) {
            // Eight bytes hold a four-digit number and its terminator; snprintf truncates rather
            // than overruns if a count ever needed more digits.
            char number[8];
            // The healing frames carry two digits after their "00".
            std::snprintf(number, sizeof number, std::string(frames.prefix).ends_with("00") ? "%02d" : "%04d",
                          i);
            names.push_back(std::string(frames.prefix) + number + ".png");
        }
    return names;
}

// Sounds the code plays: sound table entries and files.
const std::vector<std::string>& codeSounds() {
    // Built once on first call and kept for the program's life. soundsResolve treats a name
    // wrapped in "##" as a table entry and any other name as a path.
    static const std::vector<std::string> sounds = {
        engine::kMusicMainMenu,    engine::kMusicMap,      engine::kMusicGamePeace,
        engine::kMusicGameBattle,  engine::kMusicVictory,  engine::kMusicDefeat,
        "##sound_wavestart##",     "##sound_waveicon##",   "##sound_gameplayerdamage##",
        "##sound_button##",        engine::kSoundBuilding, engine::kSoundClearing,
        engine::kSoundClick,       engine::kSoundGameWin,  engine::kSoundGameFail,
        engine::kSoundGamePauseOn,
    };
    return sounds;
}

// Text ids the code shows.
const std::vector<std::string>& codeTexts() {
    // Each id must be present in every language table that textsResolve loads.
    static const std::vector<std::string> texts = {"gamechoose_level", "laboratory_tower_level",
                                                   "laboratory_tower_attack", "laboratory_tower_range",
                                                   "laboratory_tower_speed"};
    return texts;
}

// The match is case-sensitive, so a value ending in ".PNG" is not taken as a picture name.
bool endsWithPicture(const std::string& value) {
    return value.ends_with(".png") || value.ends_with(".jpg");
}

// Every attribute of the element and those below it.
void eachAttribute(const pugi::xml_node& node, const std::function<void(const pugi::xml_attribute&)>& visit) {
    // Visits the element's own attributes first and then recurses depth-first into its children,
    // so attributes are seen in document order.
    for (const pugi::xml_attribute& attribute : node.attributes())
        visit(attribute);
    for (const pugi::xml_node& child : node.children())
        eachAttribute(child, visit);
}

std::string trimmed(const std::string& text) {
    // Only space, tab and newline are stripped, so a carriage return stays; an empty or all-blank
    // text gives an empty string.
    const auto first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos) return {};
    // For "  a b \n", first is 2 and the last non-blank is 4, so 3 characters are kept: "a b".
    return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    // getline drops a trailing empty piece: "a, b," gives {"a", "b"} while ",a" gives {"", "a"},
    // and an empty text gives no parts.
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(trimmed(part));
    return parts;
}

// The keys of a property list's top dictionary and of its "frames".
std::set<std::string> plistKeys(const fs::path& path) {
    std::set<std::string> keys;
    pugi::xml_document document;
    // A missing or unparsable file gives an empty set. textsResolve reports that as holding no
    // text, and sheetFrames caches it as a sheet with no frames.
    if (!document.load_file(path.c_str())) return keys;
    // Collects every key child of a dict and then recurses into each nested dict, so keys at every
    // depth are gathered, metadata keys among them; a frame check only asks whether a name is in
    // the set.
    const std::function<void(const pugi::xml_node&)> walk = [&](const pugi::xml_node& dict) {
        for (const pugi::xml_node& key : dict.children("key"))
            keys.insert(key.text().as_string());
        for (const pugi::xml_node& inner : dict.children("dict"))
            walk(inner);
    };
    // The walk starts at the first dict directly under the root element.
    walk(document.document_element().child("dict"));
    return keys;
}

// The width and height a PNG or JPEG header gives; zeros for another file.
std::pair<int, int> pictureSize(const fs::path& path) {
    // Reads the whole file into memory; a missing file gives no bytes, and so zeros.
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    // Reads two bytes as a big-endian 16-bit value; each caller checks the size before calling it.
    const auto big16 = [&](std::size_t at) { return bytes[at] << 8 | bytes[at + 1]; };
    // The PNG signature spells "PNG" in bytes 1 to 3; the IHDR width and height are 32-bit
    // big-endian at offsets 16 and 20, each built here from two 16-bit halves.
    if (bytes.size() >= 24 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G')
        return {big16(16) << 16 | big16(18), big16(20) << 16 | big16(22)};
    // A JPEG begins with 0xff. Segments are walked from offset 2, each being 0xff, a marker byte
    // and a 16-bit length that counts itself but not the two marker bytes. The at + 9 bound keeps
    // the reads at at + 7 and at + 8 in range.
    for (std::size_t at = 2;
         bytes.size() >= 2 && bytes[0] == 0xff && at + 9 <= bytes.size() && bytes[at] == 0xff;) {
        const unsigned char marker = bytes[at + 1];
        // A start-of-frame segment SOF0 to SOF3 stores height at +5 and width at +7, so the pair
        // is swapped to put width first.
        if (marker >= 0xc0 && marker <= 0xc3) return {big16(at + 7), big16(at + 5)};
        // Skips the marker and its segment. If the next position does not hold 0xff, or the data
        // runs out, the walk ends and zeros are returned.
        at += 2 + static_cast<std::size_t>(big16(at + 2));
    }
    return {0, 0};
}

}  // namespace

// Records, for every element in any ini XML that has a name attribute and a path ending in
// ".plist", the sheet that holds that atlas. Files are visited in sorted order, so a later element
// with the same name replaces an earlier one.
DataCheck::DataCheck(fs::path root) : _root(std::move(root)) {
    for (const std::string& file : files("ini", ".xml")) {
        pugi::xml_document document;
        // Unparsable files are skipped here; filesParse is the check that reports them.
        if (!document.load_file((_root / file).c_str())) continue;
        const std::function<void(const pugi::xml_node&)> walk = [&](const pugi::xml_node& node) {
            const std::string path = node.attribute("path").as_string();
            if (path.ends_with(".plist") && node.attribute("name"))
                _atlases[node.attribute("name").as_string()] = path;
            for (const pugi::xml_node& child : node.children())
                walk(child);
        };
        walk(document.document_element());
    }
}

// Paths come back relative to the root with forward slashes and sorted, so every check and its
// notes run in a stable order. A missing folder gives an empty list, and the extension compare is
// exact and case-sensitive.
std::vector<std::string> DataCheck::files(const std::string& folder, const std::string& extension) const {
    std::vector<std::string> found;
    if (!fs::is_directory(_root / folder)) return found;
    for (const auto& entry : fs::recursive_directory_iterator(_root / folder))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            found.push_back(entry.path().lexically_relative(_root).generic_string());
    std::sort(found.begin(), found.end());
    return found;
}

int DataCheck::levelCount() const {
    int count = 0;
    // Level files are numbered from map0.xml up and counting stops at the first gap, so map0, map1
    // and map3 give 2.
    while (exists("ini/maps/map" + std::to_string(count) + ".xml"))
        ++count;
    return count;
}

// Parses every XML under ini and every plist under lang and images, noting each failure with
// pugixml's description and byte offset.
void DataCheck::filesParse() {
    std::vector<std::string> all = files("ini", ".xml");
    for (const char* folder : {"lang", "images"}) {
        const std::vector<std::string> lists = files(folder, ".plist");
        all.insert(all.end(), lists.begin(), lists.end());
    }
    for (const std::string& file : all) {
        pugi::xml_document document;
        const pugi::xml_parse_result parsed = document.load_file((_root / file).c_str());
        if (!parsed)
            note(file, std::string("does not parse: ") + parsed.description() + " at byte " +
                           std::to_string(parsed.offset));
    }
}

const std::set<std::string>& DataCheck::sheetFrames(const std::string& sheet) {
    auto found = _frames.find(sheet);
    // Reads a sheet's keys once and keeps them in _frames. The returned reference stays valid,
    // since inserting into a std::map moves no existing node.
    if (found == _frames.end()) found = _frames.emplace(sheet, plistKeys(_root / sheet)).first;
    return found->second;
}

void DataCheck::checkPicture(const std::string& file, const std::string& name) {
    // A name without "::" is a path from the root. Otherwise the atlas must be listed, its sheet
    // must exist and the frame must be among its keys; "fire2::fire2_0003.png" looks up atlas
    // "fire2" and frame "fire2_0003.png".
    const auto separator = name.find("::");
    if (separator == std::string::npos) {
        // A missing plain file is noted against the picture itself, naming the file that asked for
        // it.
        if (!exists(name)) note(name, "missing picture, named by " + file);
        return;
    }
    const std::string atlas = name.substr(0, separator);
    const auto sheet = _atlases.find(atlas);
    if (sheet == _atlases.end()) {
        note(file, "no sheet lists the atlas \"" + atlas + "\" of " + name);
    } else if (!exists(sheet->second)) {
        note(sheet->second, "missing sheet, named by " + file);
    } else if (sheetFrames(sheet->second).count(name.substr(separator + 2)) == 0) {
        note(sheet->second, "has no frame " + name.substr(separator + 2) + ", named by " + file);
    }
}

void DataCheck::checkAnimation(const std::string& file, const std::string& action) {
    // Matches "[folder:F, frames:a,b]" or "[folder:F, indexes:stem.png,first:last]". Group 1 is
    // the folder, group 2 the kind and group 3 the list.
    static const std::regex kFrames(R"(\[folder:([^,\]]*),\s*(frames|indexes):([^\]]*)\])");
    for (std::sregex_iterator match(action.begin(), action.end(), kFrames), end; match != end; ++match) {
        const std::string folder = trimmed((*match)[1]);
        const std::vector<std::string> parts = split((*match)[3], ',');
        if ((*match)[2] == "frames") {
            for (const std::string& frame : parts)
                checkPicture(file, folder + frame);
            continue;
        }
        const std::vector<std::string> range =
            parts.size() == 2 ? split(parts[1], ':') : std::vector<std::string>{};
        if (range.size() != 2 || !parts[0].ends_with(".png")) {
            note(file, "animation frames not understood: " + std::string((*match)[0]));
            continue;
        }
        // Drops the four characters of ".png" to get the stem the numbers follow.
        const std::string stem = parts[0].substr(0, parts[0].size() - 4);
        // The width of the first bound sets the zero padding: "anim.png,01:12" checks anim01.png
        // through anim12.png, while "1:12" checks anim1.png through anim12.png.
        for (int i = std::stoi(range[0]); i <= std::stoi(range[1]); ++i) {
            std::string number = std::to_string(i);
            number.insert(0, range[0].size() > number.size() ? range[0].size() - number.size() : 0, '0');
            checkPicture(file, folder + stem + number + ".png");
        }
    }
}

void DataCheck::picturesResolve() {
    for (const std::string& file : files("ini", ".xml")) {
        pugi::xml_document document;
        if (!document.load_file((_root / file).c_str())) continue;
        // Achievement icons are plain names, so they are not searched for among the other
        // attributes.
        if (file == "ini/achievements.xml") {
            // An icon is named within the folder the achievements read it from.
            for (const pugi::xml_node& achievement : document.document_element().children("achievement"))
                checkPicture(file,
                             std::string("images/achievements/") + achievement.attribute("icon").as_string());
            continue;
        }
        eachAttribute(document.document_element(), [&](const pugi::xml_attribute& attribute) {
            const std::string value = attribute.as_string();
            // A name with a macro in it is filled in by the code.
            if (value.find("##") != std::string::npos) return;
            // Values holding an animation are checked frame by frame; any other value is a picture
            // name only if it ends in .png or .jpg.
            if (value.find("Animate[") != std::string::npos) {
                checkAnimation(file, value);
            } else if (endsWithPicture(value)) {
                checkPicture(file, value);
            }
        });
    }
    for (const std::string& name : codePictures())
        checkPicture("the code", name);
    // What the code asserts on: the map under each level fills the 1024 x 768
    // the camera moves over; the square is the white pixel bars are made of.
    for (int level = 1; level <= levelCount(); ++level) {
        const std::string map = "images/maps/map" + std::to_string(level) + ".jpg";
        // The size is checked only when the file exists; the line below notes it when it is
        // missing.
        if (exists(map) && pictureSize(_root / map) != std::pair{1024, 768}) note(map, "is not 1024 x 768");
        if (!exists(map)) note(map, "missing picture of level " + std::to_string(level));
    }
    if (exists("images/square.png") && pictureSize(_root / "images/square.png") != std::pair{1, 1})
        note("images/square.png", "is not 1 x 1");
}

// Resolves every sound and music name from the data files, from the fixed list and from the table
// itself to a file, then decodes each distinct file once.
void DataCheck::soundsResolve() {
    pugi::xml_document table;
    // If the table is missing or does not parse, entries stays empty and every "##" name is noted
    // as lacking.
    table.load_file((_root / "ini/sounds.xml").c_str());
    std::map<std::string, std::string> entries;
    for (const pugi::xml_node& sound : table.document_element().children())
        entries[sound.attribute("name").as_string()] = sound.attribute("value").as_string();
    const std::map<std::string, std::string> folders = {{"##sound_dir##", engine::kSoundDir},
                                                        {"##sound_ext##", engine::kSoundExt},
                                                        {"##music_dir##", engine::kMusicDir},
                                                        {"##music_ext##", engine::kMusicExt}};
    // A table entry or a file name to the file.
    const auto resolve = [&](const std::string& file, const std::string& name) {
        std::string path = name;
        if (name.starts_with("##")) {
            // Strips the two "##" from each end, so "##sound_button##" looks up "sound_button".
            const auto entry = entries.find(name.substr(2, name.size() - 4));
            if (entry == entries.end()) {
                note(file, "names " + name + ", which ini/sounds.xml lacks");
                return;
            }
            path = entry->second;
            // Each folder or extension macro is replaced wherever it occurs, searching again from
            // the start after each replacement.
            for (const auto& [macro, value] : folders)
                for (auto at = path.find(macro); at != std::string::npos; at = path.find(macro))
                    path.replace(at, macro.size(), value);
        }
        // Found files go into the music set if the path begins with the music folder and into the
        // sound set otherwise; being sets, they keep one copy of each path for decoding.
        if (!exists(path)) {
            note(path, "missing sound, named by " + file + " as " + name);
            return;
        }
        (path.starts_with(engine::kMusicDir) ? _musicFiles : _soundFiles).insert(path);
    };
    // Only "##sound_...##" and "##music_...##" tokens are found, and only by scanning raw text, so
    // tokens in comments count as well.
    static const std::regex kSound(R"(##(sound|music)_[A-Za-z0-9_]+##)");
    for (const std::string& file : files("ini", ".xml")) {
        // The table's own entries are resolved after this loop, all of them together.
        if (file == "ini/sounds.xml") continue;
        std::ifstream in(_root / file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator match(text.begin(), text.end(), kSound), end; match != end; ++match) {
            const std::string name = (*match)[0];
            // These four are folder and extension macros, not table entries.
            if (name == "##sound_dir##" || name == "##sound_ext##" || name == "##music_dir##" ||
                name == "##music_ext##")
                continue;
            resolve(file, name);
        }
    }
    for (const std::string& name : codeSounds())
        resolve("the code", name);
    // Every entry is resolved, so an entry that no data file names still has its file checked.
    for (const auto& [name, value] : entries)
        resolve("ini/sounds.xml", "##" + name + "##");
    for (const std::set<std::string>* set : {&_soundFiles, &_musicFiles})
        for (const std::string& path : *set) {
            std::string error;
            const auto samples = engine::AudioBackendDecoder::decodeAll((_root / path).string(), &error);
            // A failed decode or an empty sample list is noted with the decoder's message.
            if (!samples || samples->empty()) note(path, "does not decode to sound: " + error);
        }
}

void DataCheck::textsResolve() {
    std::map<std::string, std::set<std::string>> tables;
    for (const char* language : {"en", "de", "ru"}) {
        const std::string file = std::string("lang/") + language + ".plist";
        // tables[file] creates the entry even for a missing plist, so that language still joins
        // the comparisons below with an empty set.
        tables[file] = plistKeys(_root / file);
        if (tables[file].empty()) note(file, "holds no text");
    }
    const auto resolve = [&](const std::string& file, const std::string& id) {
        for (const auto& [table, ids] : tables)
            if (ids.count(id) == 0) note(table, "lacks the text \"" + id + "\", named by " + file);
    };
    // Only whole values made of lowercase letters, digits and underscores, beginning with a
    // letter, count as ids; "Level 1" or "##x##" do not.
    static const std::regex kId("[a-z][a-z0-9_]*");
    for (const std::string& file : files("ini", ".xml")) {
        pugi::xml_document document;
        if (!document.load_file((_root / file).c_str())) continue;
        eachAttribute(document.document_element(), [&](const pugi::xml_attribute& attribute) {
            const std::string name = attribute.name();
            const std::string value = attribute.as_string();
            // Labels and buttons show the text of an id; a figure or a macro is shown as it is.
            if ((name == "text" || name == "caption") && std::regex_match(value, kId)) resolve(file, value);
        });
    }
    pugi::xml_document towers;
    towers.load_file((_root / "ini/towers.xml").c_str());
    // Each tower's description id comes from the value of its desc child.
    for (const pugi::xml_node& tower : towers.document_element().children("tower"))
        resolve("ini/towers.xml", tower.child("desc").attribute("value").as_string());
    for (const std::string& id : codeTexts())
        resolve("the code", id);
    // Every table holds what the others hold.
    for (const auto& [table, ids] : tables)
        for (const auto& [other, otherIds] : tables)
            for (const std::string& id : otherIds)
                if (ids.count(id) == 0) note(table, "lacks the text \"" + id + "\" that " + other + " holds");
}

// Maps each creep name sent by any normal or hard wave to the set of level files that send it.
std::map<std::string, std::set<std::string>> DataCheck::creepsInWaves() const {
    std::map<std::string, std::set<std::string>> creeps;
    for (int level = 0; level < levelCount(); ++level) {
        const std::string file = "ini/maps/map" + std::to_string(level) + ".xml";
        pugi::xml_document document;
        if (!document.load_file((_root / file).c_str())) continue;
        for (const char* list : {"waves", "waves_hard"})
            for (const pugi::xml_node& wave : document.document_element().child(list).children("wave")) {
                const std::string fallback = wave.attribute("defaultname").as_string();
                // A wave with no children, or with a count, sends its defaultname; a creep child
                // without a name also falls back to it. With defaultname="runner", a bare <creep/>
                // counts as "runner".
                if (!wave.first_child() || wave.attribute("count")) creeps[fallback].insert(file);
                for (const pugi::xml_node& creep : wave.children("creep"))
                    creeps[creep.attribute("name").as_string(fallback.c_str())].insert(file);
            }
    }
    return creeps;
}

void DataCheck::rules() {
    // Unit and hero names must match this pattern because they are used as save keys.
    static const std::regex kSaveKey("[a-z][a-z0-9_]*");
    // Units: the state machines the code drives.
    std::set<std::string> creepKinds, towerKinds;
    std::map<std::string, std::set<std::string>> shotSounds;  // by tower
    // Every shot effect the level can draw is one the data should show.
    const std::set<std::string> shotEffects = {"bullet", "laser", "lighting", "fire",
                                               "ice",    "medic", "freezing"};
    // Effects are erased from this set as units show them; whatever remains is noted below.
    std::set<std::string> unusedEffects = shotEffects;
    const std::function<void(const std::string&, const pugi::xml_node&)> effectsOf =
        [&](const std::string& file, const pugi::xml_node& node) {
            for (const char* attribute : {"effect_on_shoot", "effect_description"}) {
                const std::string description = node.attribute(attribute).as_string();
                if (description.empty()) continue;
                // The description's "type" parameter names the effect. A description without one
                // gives the empty name, which matches no effect.
                const ParamCollection params(description);
                const auto type = params.find("type");
                const std::string name = type == params.end() ? "" : type->second;
                if (shotEffects.count(name) == 0)
                    note(file, std::string(attribute) + " names no shot effect: \"" + description + "\"");
                unusedEffects.erase(name);
            }
            for (const pugi::xml_node& child : node.children())
                effectsOf(file, child);
        };
    // The towers a player builds; other units of the tower type (the air
    // strike's aeroplanes) neither sound a shot nor have sheets of their own.
    std::set<std::string> catalogue;
    pugi::xml_document towers;
    towers.load_file((_root / "ini/towers.xml").c_str());
    // Only names in the towers catalogue get the tower checks below.
    for (const pugi::xml_node& tower : towers.document_element().children("tower"))
        catalogue.insert(tower.attribute("name").as_string());
    for (const std::string& file : files("ini/units", ".xml")) {
        pugi::xml_document document;
        if (!document.load_file((_root / file).c_str())) continue;
        const pugi::xml_node unit = document.document_element();
        // A unit without a name attribute takes its file stem, and one without unittype counts as
        // a creep.
        const std::string name = unit.attribute("name").as_string(fs::path(file).stem().c_str());
        const std::string type = unit.attribute("unittype").as_string("creep");
        effectsOf(file, unit);
        if (!std::regex_match(name, kSaveKey)) note(file, "the name \"" + name + "\" is no save key");
        std::set<std::pair<std::string, std::string>> pairs;
        // Each child of transitions is a state and each of its attributes an event, so two
        // elements with one state name that share an event are caught.
        for (const pugi::xml_node& state : unit.child("machine_unit").child("transitions").children())
            for (const pugi::xml_attribute& event : state.attributes())
                if (!pairs.insert({state.name(), event.name()}).second)
                    note(file, std::string("the state ") + state.name() + " has two transitions on " +
                                   event.name());
        if (type == "creep") {
            // Creep kinds are keyed by file stem, not by the name attribute, and waves are matched
            // against these stems.
            creepKinds.insert(fs::path(file).stem().string());
            if (std::string(unit.child("machine_unit")
                                .child("transitions")
                                .child("death")
                                .attribute("stop")
                                .as_string()) != "stop")
                note(file,
                     "a creep that cannot leave its death for \"stop\" on \"stop\" is never taken off the "
                     "map");
        } else if (type == "tower" && catalogue.count(name) != 0) {
            if (name.find("_un") != std::string::npos) note(file, "a tower name may not hold \"_un\"");
            towerKinds.insert(name);
            std::string sound;
            // If a tower has several on_shoot events, the sound of the last one is kept.
            for (const pugi::xml_node& event : unit.child("events").children("event"))
                if (std::string(event.attribute("name").as_string()) == "on_shoot")
                    sound = event.child("playsound").attribute("sound").as_string();
            if (sound.empty()) note(file, "the tower's shot makes no sound");
            // An empty sound is recorded too, so a silent level and a sounding level of one tower
            // count as different shots.
            shotSounds[name].insert(sound);
        }
    }
    for (const std::string& effect : unusedEffects)
        note("ini/units", "no unit shows the shot effect \"" + effect + "\"");

    // One shot sound a kind, its own.
    std::map<std::string, std::string> towerOfSound;
    for (const auto& [tower, sounds] : shotSounds) {
        // The note goes against the tower's first-level file, formed from its name plus "1.xml".
        const std::string file = "ini/units/" + tower + "1.xml";
        if (sounds.size() > 1) note(file, "the levels of " + tower + " sound different shots");
        // sounds is never empty, since every entry got one insert. In sort order the empty string
        // comes first, so a tower with a silent level is not checked for sharing.
        const std::string& sound = *sounds.begin();
        if (!sound.empty() && !towerOfSound.emplace(sound, tower).second)
            note(file, tower + " shares its shot sound with " + towerOfSound[sound]);
    }

    // Waves send creeps that exist; every creep walks in one.
    const auto waves = creepsInWaves();
    // Every creep a wave sends must be a creep unit file, noted once for each level that sends it.
    for (const auto& [creep, levels] : waves)
        if (creepKinds.count(creep) == 0)
            for (const std::string& level : levels)
                note(level, "a wave sends \"" + creep + "\", which is no creep's unit file");
    for (const std::string& creep : creepKinds)
        if (waves.count(creep) == 0) note("ini/units/" + creep + ".xml", "the creep walks in no wave");

    // Levels: lanes to walk, stars to earn, and an entry in every table.
    pugi::xml_document levels, heroLevels;
    levels.load_file((_root / "ini/levels.xml").c_str());
    heroLevels.load_file((_root / "ini/herolevels.xml").c_str());
    // Counts the level children of herolevels' levels element; a missing file counts 0.
    const auto heroLevelCount =
        std::distance(heroLevels.document_element().child("levels").children("level").begin(),
                      heroLevels.document_element().child("levels").children("level").end());
    const int count = levelCount();
    if (heroLevelCount != count)
        note("ini/herolevels.xml", "gives experience for " + std::to_string(heroLevelCount) +
                                       " levels, not " + std::to_string(count));
    for (int level = 0; level < count; ++level) {
        const std::string file = "ini/maps/map" + std::to_string(level) + ".xml";
        // levels.xml numbers its entries from level_1, one above the number of the map file.
        if (!levels.document_element().child(("level_" + std::to_string(level + 1)).c_str()))
            note("ini/levels.xml", "lacks level_" + std::to_string(level + 1));
        pugi::xml_document document;
        if (!document.load_file((_root / file).c_str())) continue;
        const pugi::xml_node map = document.document_element();
        // Each route needs at least two points in each of main, left and right; a missing lane has
        // no children and is noted as well.
        for (const pugi::xml_node& route : map.child("routes").children())
            for (const char* lane : {"main", "left", "right"})
                if (std::distance(route.child(lane).children().begin(), route.child(lane).children().end()) <
                    2)
                    note(file, std::string("route ") + route.attribute("name").as_string() + ": the " + lane +
                                   " lane has fewer than two points");
        if (!map.child("routes").first_child()) note(file, "has no route");
        if (!map.child("decorations").child("base_point")) note(file, "has no base_point for the hero");
        for (const char* mode : {"normal", "hard"}) {
            const pugi::xml_node figures = map.child(mode);
            // Missing attributes read as 0 and fail the check. For example, star1=1, star2=3,
            // star3=5 with healths=20 passes, while star3=25 fails.
            const int one = figures.attribute("star1").as_int(), two = figures.attribute("star2").as_int(),
                      three = figures.attribute("star3").as_int(),
                      lives = figures.attribute("healths").as_int();
            if (!(one >= 1 && one < two && two < three && three <= lives))
                note(file, std::string(mode) + ": the stars do not rise from 1 to the lives");
            if (!figures.attribute("wave_cooldown")) note(file, std::string(mode) + ": no wave_cooldown");
            // Normal mode draws its waves from "waves" and hard mode from "waves_hard", as
            // creepsInWaves does.
            const char* list = std::string(mode) == "normal" ? "waves" : "waves_hard";
            if (!map.child(list).child("wave")) note(file, std::string(mode) + ": no wave");
            // Empty parts from ",," are skipped, and "hero" may be excluded although it is no
            // tower kind.
            for (const std::string& tower : split(figures.attribute("exclude").as_string(), ','))
                if (!tower.empty() && tower != "hero" && towerKinds.count(tower) == 0)
                    note(file, std::string(mode) + " excludes \"" + tower + "\", which is no tower");
        }
    }

    // The loading screen loads the sheets of every creep, the game, every hero and tower level.
    pugi::xml_document loading;
    loading.load_file((_root / "ini/gamescene/loading.xml").c_str());
    std::set<std::string> lists;
    for (const pugi::xml_node& list : loading.document_element().child("resources").children("list"))
        lists.insert(list.attribute("name").as_string());
    // Every creep kind, the game itself and every hero each need a list on the loading screen.
    std::set<std::string> needed(creepKinds);
    needed.insert("game");
    for (const pugi::xml_node& hero : heroLevels.document_element().child("heroesparams").children("hero")) {
        const std::string name = hero.attribute("name").as_string();
        if (!std::regex_match(name, kSaveKey))
            note("ini/herolevels.xml", "the hero name \"" + name + "\" is no save key");
        needed.insert(name);
    }
    for (const std::string& file : files("ini/units", ".xml")) {
        const std::string stem = fs::path(file).stem().string();
        // Trailing digits are stripped, so "gun2" counts as a level of tower "gun", and each such
        // file stem needs its own list.
        if (towerKinds.count(stem.substr(0, stem.find_last_not_of("0123456789") + 1)) != 0)
            needed.insert(stem);
    }
    for (const std::string& name : needed)
        if (lists.count(name) == 0) note("ini/gamescene/loading.xml", "lists no sheets for \"" + name + "\"");
}

}  // namespace dataset
