// The save file: typed access, the keyed operations of progress, and the
// recovery of a damaged file.
#include "Classes/support/UserData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "Classes/support/Achievements.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "qk/Common.h"
#include "qk/loadxml/XmlLoader.h"

namespace engine {

namespace {

constexpr const char* kFileName = "xmlfile_pugi.xml";
constexpr const char* kAsideTag = "corrupt";
constexpr float kMaxHeroExp = 10E+10f;
constexpr int kLevelsPerIsland = 9;
constexpr int kMostStars = 3;
// The laboratory's top level of a tower.
constexpr int kTopTowerLevel = 5;
constexpr std::size_t kMostChangesAFrame = 4096;

// Values are stored as plain text; the codec is the one place that would
// change if they were not.
std::string encodeValue(const std::string& value) {
    return value;
}
std::string decodeValue(const std::string& value) {
    return value;
}

// Self-tests of the build: integer arithmetic and the value codec behave.
void testMagicSquare() {
    static constexpr std::int32_t kSquare[6][6] = {
        {35, 1, 6, 26, 19, 24},  {3, 32, 7, 21, 23, 25},  {31, 9, 2, 22, 27, 20},
        {8, 28, 33, 17, 10, 15}, {30, 5, 34, 12, 14, 16}, {4, 36, 29, 13, 18, 11},
    };
    constexpr std::int32_t sum = 111;
    for (int i = 0; i < 6; ++i) {
        std::int32_t sumv = 0;
        std::int32_t sumh = 0;
        for (int j = 0; j < 6; ++j) {
            sumv += kSquare[j][i];
            sumh += kSquare[i][j];
        }
        ENGINE_ASSERT(sum == sumv);
        ENGINE_ASSERT(sum == sumh);
    }
}

void test_encryption() {
    const std::string string = "test string.";
    const std::string dcode = decodeValue(encodeValue(string));
    ENGINE_ASSERT(dcode == string);
}

// All of the text, one too large for an int included: the range check
// takes it from there.
bool isWholeNumber(const std::string& text) {
    long long number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return stop == end && error != std::errc::invalid_argument;
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// What is at the path: nothing, or something (a file, a directory, ...).
bool somethingAt(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 || errno != ENOENT;
}

// Straight from the disk, not through the resource lookup: it also runs at
// exit, after the file utilities may be gone.
bool readWholeFile(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status {};
    bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    out.clear();
    char buffer[16384];
    while (ok) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return ok;
}

// The format is one level of keys under "root", each with its value: an
// element below a key is nothing the game wrote, and a file of them is
// damaged. Checked without recursion, whatever the file's depth.
bool withinFormat(const pugi::xml_document& document) {
    for (const pugi::xml_node top : document.children()) {
        for (const pugi::xml_node key : top.children()) {
            if (key.find_child([](const pugi::xml_node node) { return node.type() == pugi::node_element; }))
                return false;
        }
    }
    return true;
}

bool parseSave(pugi::xml_document& document, const std::string& text) {
    return document.load_buffer(text.data(), text.size()) && withinFormat(document);
}

// Taken from the working directory of the moment: the loader would look a
// relative path up among the game's data, find no save there and take the
// player's file for a damaged one.
std::string absolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

void logRefusedKey(const std::string& key) {
    log("UserData: refused the key [%s]: not a valid element name", key.c_str());
}

}  // namespace

UserData::UserData() {
    testMagicSquare();
    test_encryption();
    _path = absolutePath(FileUtils::getInstance()->getWritablePath() + kFileName);
}

UserData::~UserData() {
    if (_unsynced || _dirty) checkpoint();
}

bool UserData::isValidKey(const std::string& key) {
    if (key.empty() || !(isLetter(key[0]) || key[0] == '_')) return false;
    for (char c : key) {
        if (!(isLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.')) return false;
    }
    return true;
}

void UserData::open(const std::string& path) {
    if (_unsynced || _dirty) checkpoint();
    _writer.reset();
    _frameChanges.clear();
    _outOfRange.clear();
    _earlierFileWrites = 0;
    _path = absolutePath(path);
    _document.reset();
    _loaded = false;
    _blocked = false;
    _dirty = false;
    _unsynced = false;
}

bool UserData::load() {
    if (_loaded) return !_blocked;
    _loaded = true;
    // A kill mid-write (of the file or of its checkpoint copy) leaves its
    // temporary; it is never read.
    removeStaleTemporaries(_path);
    removeStaleTemporaries(backupPath());
    struct stat status {};
    std::string damage;
    if (::stat(_path.c_str(), &status) != 0) {
        // A new player has no save yet: nothing to tell.
        if (errno == ENOENT) return true;
        damage = std::string("cannot be examined (") + std::strerror(errno) + ")";
    } else if (!S_ISREG(status.st_mode)) {
        damage = "is not a regular file";
    } else {
        const pugi::xml_parse_result result = loadXmlDocument(_document, _path.c_str());
        if (result && withinFormat(_document)) return true;
        _document.reset();
        damage = result                                         ? "holds elements below its keys"
                 : result.status == pugi::status_file_not_found ? "cannot be read"
                                                                : result.description();
    }
    if (keepAside(damage.c_str()) && loadXmlDocument(_document, _path.c_str())) return true;
    _blocked = true;
    return false;
}

bool UserData::keepAside(const char* reason) {
    const std::string aside = moveAside(_path, kAsideTag);
    if (aside.empty()) {
        _blocked = true;
        log("UserData: the save file '%s' %s and cannot be moved aside; nothing is saved this run",
            _path.c_str(), reason);
        return false;
    }
    std::string text;
    pugi::xml_document backup;
    const std::string bak = backupPath();
    const bool restored = readWholeFile(bak, text) && parseSave(backup, text);
    if (!restored) {
        backup.reset();
        backup.append_child("root");
    }
    log("UserData: the save file '%s' %s; kept as '%s', going on from %s", _path.c_str(), reason,
        aside.c_str(), restored ? ("the checkpoint '" + bak + "'").c_str() : "defaults");
    if (!writeFileAtomically(_path, saveText(backup.child("root")))) {
        _blocked = true;
        return false;
    }
    return true;
}

void UserData::write(const std::string& key, const std::string& value) {
    if (!isValidKey(key)) {
        logRefusedKey(key);
        return;
    }
    if (!load()) {
        log("UserData: [%s] not saved: the save file '%s' is unusable", key.c_str(), _path.c_str());
        return;
    }
    pugi::xml_node root = _document.child("root");
    if (!root) root = _document.append_child("root");
    pugi::xml_node node = root.child(key.c_str());
    if (!node) node = root.append_child(key.c_str());
    pugi::xml_attribute attribute = node.attribute("value");
    const std::string encoded = encodeValue(value);
    if (attribute && encoded == attribute.value()) return;
    if (!attribute) attribute = node.append_attribute("value");
    attribute.set_value(encoded.c_str());
    _frameChanges.emplace_back(key, encoded);
    _dirty = true;
    // Writes without frames (a tool, a test) would pile up changes for
    // ever: past a frame's worth, the next frame's end starts a writer from
    // the document instead. The old one first writes what it was given.
    if (_frameChanges.size() > kMostChangesAFrame) {
        if (_writer) {
            _writer->waitUntilWritten();
            _earlierFileWrites += _writer->writes();
            _writer.reset();
        }
        _frameChanges.clear();
    }
}

void UserData::write(const std::string& key, int value) {
    write(key, toStr(value));
}

void UserData::write(const std::string& key, bool value) {
    write(key, toStr(value));
}

void UserData::write(const std::string& key, float value) {
    write(key, toStr(value));
}

std::string UserData::get(const std::string& key, const std::string& defaultValue) {
    if (!isValidKey(key)) {
        logRefusedKey(key);
        return defaultValue;
    }
    load();
    const char* value = _document.child("root").child(key.c_str()).attribute("value").as_string();
    return *value != '\0' ? decodeValue(value) : defaultValue;
}

int UserData::get(const std::string& key, int defaultValue) {
    const std::string value = get(key, std::string());
    return value.empty() ? defaultValue : strToInt(value);
}

bool UserData::get(const std::string& key, bool defaultValue) {
    const std::string value = get(key, std::string());
    return value.empty() ? defaultValue : strToBool(value);
}

float UserData::get(const std::string& key, float defaultValue) {
    const std::string value = get(key, std::string());
    return value.empty() ? defaultValue : strToFloat(value);
}

void UserData::endFrame() {
    if (!_dirty) return;
    _dirty = false;
    // Its copy then already holds this frame's changes: posted again, they
    // change nothing.
    if (!_writer) _writer = std::make_unique<SnapshotWriter>(_path, _document.child("root"));
    _writer->post(std::move(_frameChanges));
    _frameChanges.clear();
    _unsynced = true;
}

bool UserData::flush() {
    endFrame();
    // A file that could not be used took none of the writes.
    if (_blocked) return false;
    if (!_writer || _writer->waitUntilWritten()) return true;
    // Tried again at the next frame's end, or at the checkpoint.
    _dirty = true;
    return false;
}

void UserData::checkpoint() {
    const bool written = flush();
    _unsynced = false;
    if (!written || _blocked || !_loaded || !somethingAt(_path)) return;
    if (!syncFileAndDirectory(_path)) return;
    // The copy is the game's own state, never the file read back: a file
    // damaged behind the game's back must not replace a good copy.
    writeFileAtomically(backupPath(), saveText(_document.child("root")));
}

void UserData::level_setComplete(int level) {
    write("level_" + toStr(level) + "complite_", std::string("complite_yes"));
    if (level >= level_getPassed()) level_incPassed();
}

int UserData::level_getPassed() {
    return get("level_passed", 0);
}

int UserData::level_incPassed() {
    const int count = get("level_passed", 0) + 1;
    write("level_passed", count);
    Achievements::shared()->process("level_successfull", 1);
    if (count % kLevelsPerIsland == 0) Achievements::shared()->process("island_successfull", 1);
    return count;
}

void UserData::level_setPassed(int count) {
    write("level_passed", count);
}

int UserData::level_getScores(int level) {
    return getInRange("level_" + toStr(level) + "scores_", 0, 0, kMostStars);
}

void UserData::level_setScores(int level, int stars) {
    const int old = level_getScores(level);
    if (stars >= old) write("level_" + toStr(level) + "scores_", stars);
    if (stars == 3 && old != 3) Achievements::shared()->process("level_gold", 1);
}

int UserData::level_getPaidStars(int level) {
    return getInRange("levelstars_" + toStr(level), 0, 0, INT_MAX);
}

void UserData::level_setPaidStars(int level, int stars) {
    write("levelstars_" + toStr(level), stars);
}

int UserData::tower_upgradeLevel(const std::string& tower) {
    return getInRange("tower_upgrade_level" + tower, 0, 0, kTopTowerLevel);
}

void UserData::tower_upgradeLevel(const std::string& tower, int level) {
    ENGINE_ASSERT(level >= 0);
    write("tower_upgrade_level" + tower, level);
}

int UserData::bonusitem_count(int item) {
    return get("bonusitem" + toStr(item), 0);
}

int UserData::bonusitem_add(int item, int delta) {
    int count = bonusitem_count(item) + delta;
    if (count < 1) count = 0;
    write("bonusitem" + toStr(item), count);
    return count;
}

int UserData::bonusitem_sub(int item, int count) {
    return bonusitem_add(item, -count);
}

void UserData::hero_setCurrent(int hero) {
    write("hero_current", hero);
}

int UserData::hero_getCurrent() {
    return get("hero_current", 0);
}

void UserData::hero_setEXP(const std::string& hero, float exp) {
    ENGINE_ASSERT((exp >= 0) && (exp <= 10E+10));
    write("hero_exp" + hero, exp);
}

float UserData::hero_getEXP(const std::string& hero) {
    const std::string key = "hero_exp" + hero;
    const float exp = get(key, 0.0f);
    if (exp >= 0 && exp <= kMaxHeroExp) return exp;
    const float clamped = std::isnan(exp) || exp < 0 ? 0.0f : kMaxHeroExp;
    if (firstOutOfRange(key)) {
        log("UserData: the saved experience of [%s] is %g, out of 0..1e11; using %g", hero.c_str(),
            static_cast<double>(exp), static_cast<double>(clamped));
    }
    return clamped;
}

int UserData::getInRange(const std::string& key, int defaultValue, int lo, int hi) {
    const std::string text = get(key, std::string());
    const int value = text.empty() ? defaultValue : strToInt(text);
    const int clamped = std::clamp(value, lo, hi);
    if (!text.empty() && !isWholeNumber(text)) {
        // Read as before, so a hand-edited "2 " keeps its 2; only now it is seen.
        if (firstOutOfRange(key))
            log("UserData: the saved [%s] in [%s] is \"%s\", not a whole number; using %d", key.c_str(),
                _path.c_str(), text.c_str(), clamped);
    } else if (clamped != value && firstOutOfRange(key)) {
        log("UserData: the saved [%s] in [%s] is %d, out of %d..%d; using %d", key.c_str(), _path.c_str(),
            value, lo, hi, clamped);
    }
    return clamped;
}

}  // namespace engine
