/*
 * Keeps typed settings in a map that is loaded from the settings file when the instance is built
 * and written back by flush, which writes only after a change. Getters first try to move the key
 * out of the legacy XML file. Each getter hands migrateLegacy a lambda that parses the legacy text
 * and stores it, and migrateLegacy flushes before it deletes the legacy element. Setters remove
 * any legacy element for the key and mark the store dirty. Byte blocks are string values flagged
 * isData: they are written as hex, and read from the legacy file as base64.
 */
#include "engine/base/UserDefault.h"

#include <tinyxml2.h>
#include <pugixml.hpp>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/base/Base64.h"
#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/XmlDocumentText.h"

namespace engine {

namespace {

constexpr const char* kSettingsFile = "settings.xml";
constexpr const char* kLegacyFile = "UserDefault.xml";

// Created on the first getInstance call. destroyInstance deletes it and resets it to null, so the
// next call builds a fresh instance that reads the file again.
UserDefault* s_instance = nullptr;

// One open legacy document and the element that holds the key asked for.
struct LegacyEntry {
    // Owns the parsed document. `element` points into it, so it is valid only while `doc` lives.
    std::unique_ptr<tinyxml2::XMLDocument> doc;
    // Stays null when nothing matched. Callers test this, because `doc` is only filled on a match.
    tinyxml2::XMLElement* element = nullptr;
};

// Reads and parses the legacy file on every call and returns the first child of the root whose
// name equals key. The document is moved into the result only on a match; on every other path it
// is freed on return. A root with no children deletes the file.
LegacyEntry findLegacyEntry(const std::string& path, const char* key) {
    LegacyEntry entry;
    FileUtils* files = FileUtils::getInstance();
    if (key == nullptr || !files->isFileExist(path)) return entry;
    std::string text = files->getStringFromFile(path);
    if (text.empty()) {
        log("can not read xml file");
        return entry;
    }
    // PRESERVE_WHITESPACE keeps leading and trailing spaces in element text, so string values come
    // back unchanged.
    auto doc = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    doc->Parse(text.c_str(), text.size());
    tinyxml2::XMLElement* root = doc->RootElement();
    if (root == nullptr) {
        log("read root node error");
        return entry;
    }
    tinyxml2::XMLElement* child = root->FirstChildElement();
    if (child == nullptr) {
        // Every entry has migrated: the file has nothing more to give.
        files->removeFile(path);
        return entry;
    }
    for (; child != nullptr; child = child->NextSiblingElement()) {
        // The match is exact and case-sensitive. If a key appears twice, the first element wins.
        if (std::strcmp(child->Name(), key) == 0) {
            entry.element = child;
            entry.doc = std::move(doc);
            break;
        }
    }
    return entry;
}

// A failed rewrite is logged by the writer and leaves the entry in the file,
// where it does no harm: a key the store holds is never taken from there.
void removeLegacyEntry(const std::string& path, LegacyEntry& entry) {
    // DeleteChild frees the element, so the pointer is cleared at once.
    entry.element->Parent()->DeleteChild(entry.element);
    entry.element = nullptr;
    // Prints into memory rather than to a file, without compact mode.
    tinyxml2::XMLPrinter printer(nullptr, false);
    entry.doc->Print(&printer);
    // CStrSize counts the terminating NUL, which must not be written.
    writeFileAtomically(path, printer.CStr(), static_cast<std::size_t>(printer.CStrSize() - 1));
}

// With no format argument, to_chars gives the shortest text that reads back as the same value:
// 0.1f gives "0.1". If the buffer were too small, "0" would be written instead.
template <typename Number>
std::string numberText(Number v) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), v);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Two lowercase digits per byte, high nibble first: byte 0xA5 gives "a5", so the output is twice
// the input length.
std::string toHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Iterating as unsigned char keeps `c >> 4` in 0..15 for bytes above 0x7F.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

// Reverses toHex and takes either letter case. Empty text succeeds with an empty result. Odd
// length, or any pair that is not two hex digits, fails and leaves `out` partly filled.
bool fromHex(const char* text, std::string& out) {
    std::size_t length = std::strlen(text);
    if (length % 2 != 0) return false;
    out.clear();
    out.reserve(length / 2);
    for (std::size_t i = 0; i < length; i += 2) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(text + i, text + i + 2, value, 16);
        // The end check rejects a pair such as "a-", where only one digit parses.
        if (ec != std::errc() || end != text + i + 2) return false;
        out += static_cast<char>(value);
    }
    return true;
}

// BOOLEAN is true only for exactly "true", so "1" gives false. INTEGER goes through Value's string
// conversion, which is strtol clamped to int ("12x" gives 12). FLOAT and DOUBLE stop at the first
// character that is not part of a number and give 0 when nothing parses.
Value parseNumber(Value::Type type, const char* text) {
    switch (type) {
        case Value::Type::BOOLEAN:
            return Value(std::strcmp(text, "true") == 0);
        case Value::Type::INTEGER:
            return Value(Value(text).asInt());
        case Value::Type::FLOAT:
            return Value(std::strtof(text, nullptr));
        default:
            return Value(std::strtod(text, nullptr));
    }
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    if (s_instance == nullptr) s_instance = new UserDefault();
    return s_instance;
}

void UserDefault::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

// The paths must be set before load, which reads _settingsPath.
UserDefault::UserDefault() {
    FileUtils* files = FileUtils::getInstance();
    _settingsPath = files->getWritablePath() + kSettingsFile;
    _legacyPath = files->getCachesPath() + kLegacyFile;
    load();
}

// Unsaved changes reach disk when destroyInstance deletes the instance.
UserDefault::~UserDefault() {
    flush();
}

void UserDefault::load() {
    removeStaleTemporaries(_settingsPath);
    Data data = FileUtils::getInstance()->getDataFromFile(_settingsPath);
    // A missing or unreadable file leaves the store empty and clean.
    if (data.isNull()) return;
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(data.getBytes(), static_cast<std::size_t>(data.getSize()),
                                                    pugi::parse_default | pugi::parse_ws_pcdata_single);
    pugi::xml_node root = doc.child("settings");
    if (!result || !root) {
        // The file stays as it is until a change is flushed over it.
        log("UserDefault: '%s' is not a settings file (%s); starting empty", _settingsPath.c_str(),
            result ? "no <settings> root" : result.description());
        return;
    }
    // Entries go through operator[], so a later duplicate key overwrites an earlier one. A missing
    // key attribute gives the key "".
    for (pugi::xml_node node : root.children("entry")) {
        std::string key = node.attribute("key").value();
        std::string type = node.attribute("type").value();
        const char* text = node.child_value();
        if (type == "bool") {
            _entries[key] = Entry{parseNumber(Value::Type::BOOLEAN, text)};
        } else if (type == "int") {
            _entries[key] = Entry{parseNumber(Value::Type::INTEGER, text)};
        } else if (type == "float") {
            _entries[key] = Entry{parseNumber(Value::Type::FLOAT, text)};
        } else if (type == "double") {
            _entries[key] = Entry{parseNumber(Value::Type::DOUBLE, text)};
        } else if (type == "string") {
            _entries[key] = Entry{Value(text)};
        } else if (std::string bytes; type == "data" && fromHex(text, bytes)) {
            _entries[key] = Entry{Value(std::move(bytes)), true};
        } else {
            log("UserDefault: '%s': skipping entry '%s' of type '%s'", _settingsPath.c_str(), key.c_str(),
                type.c_str());
        }
    }
}

// _dirty stays set when the write fails, so a later flush tries again. migrateLegacy reads _dirty
// after calling flush to learn whether the write succeeded.
void UserDefault::flush() {
    if (!_dirty) return;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("settings");
    // std::map iterates in key order, so the file lists entries sorted by key.
    for (const auto& [key, entry] : _entries) {
        pugi::xml_node node = root.append_child("entry");
        node.append_attribute("key") = key.c_str();
        const char* type = "string";
        std::string text;
        switch (entry.value.getType()) {
            case Value::Type::BOOLEAN:
                type = "bool";
                text = entry.value.asBool() ? "true" : "false";
                break;
            case Value::Type::INTEGER:
                type = "int";
                text = std::to_string(entry.value.asInt());
                break;
            case Value::Type::FLOAT:
                type = "float";
                text = numberText(entry.value.asFloat());
                break;
            case Value::Type::DOUBLE:
                type = "double";
                text = numberText(entry.value.asDouble());
                break;
            default:
                type = entry.isData ? "data" : "string";
                // Hex rather than raw text, so bytes such as NUL survive in the XML text.
                text = entry.isData ? toHex(entry.value.asString()) : entry.value.asString();
                break;
        }
        node.append_attribute("type") = type;
        node.text().set(text.c_str());
    }
    if (writeFileAtomically(_settingsPath, xmlDocumentText(doc))) _dirty = false;
}

// Returns a pointer into the map, or null for a null or absent key.
const UserDefault::Entry* UserDefault::find(const char* key) const {
    if (key == nullptr) return nullptr;
    auto it = _entries.find(key);
    return it == _entries.end() ? nullptr : &it->second;
}

void UserDefault::store(const char* key, Value value, bool isData) {
    // operator[] inserts or overwrites, and the kind may change: setting a bool over an int key
    // replaces it.
    _entries[key] = Entry{std::move(value), isData};
    _dirty = true;
}

// Moves the key's legacy entry, if it has text, into the store through
// `accept` (which returns false to leave an unusable entry in place). The
// entry leaves the file only once the store holding its value is on disk, so
// a crash or a failed write leaves the value in both places rather than in
// neither. A key the store already holds is not migrated: its legacy entry is
// stale (one the file could not be rewritten without) and goes once the store
// is on disk.
template <typename Accept>
bool UserDefault::migrateLegacy(const char* key, Accept accept) {
    LegacyEntry legacy = findLegacyEntry(_legacyPath, key);
    // Nothing in the legacy file, so the caller falls back to the store.
    if (legacy.element == nullptr) return false;
    if (find(key) != nullptr) {
        // A clean store means the file on disk already holds this key, so the stale legacy element
        // can go.
        if (!_dirty) removeLegacyEntry(_legacyPath, legacy);
        return false;
    }
    const char* text = legacy.element->GetText();
    // An element with no text, such as <key/>, carries no value. It is removed and the caller then
    // finds no entry and uses the default.
    if (text == nullptr) {
        removeLegacyEntry(_legacyPath, legacy);
        return false;
    }
    // The store is unchanged and the element stays in the file.
    if (!accept(text)) return false;
    // flush writes every pending change, not just this key. The element is deleted only after that
    // write succeeds.
    flush();
    if (!_dirty) removeLegacyEntry(_legacyPath, legacy);
    return true;
}

void UserDefault::dropLegacy(const char* key) {
    LegacyEntry legacy = findLegacyEntry(_legacyPath, key);
    // The setter's new value replaces the legacy one, so the element is removed at once.
    if (legacy.element != nullptr) removeLegacyEntry(_legacyPath, legacy);
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    bool result = defaultValue;
    auto accept = [&](const char* text) {
        // Only the exact text "true" is true: a legacy "1" migrates as false.
        result = std::strcmp(text, "true") == 0;
        store(key, Value(result));
        return true;
    };
    if (migrateLegacy(key, accept)) return result;
    const Entry* entry = find(key);
    // A byte block gives the default. Other kinds convert, so an int 5 read here gives true.
    return entry != nullptr && !entry->isData ? entry->value.asBool() : defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    int result = defaultValue;
    auto accept = [&](const char* text) {
        // "12abc" gives 12, and "3000000000" is clamped to INT_MAX.
        result = Value(text).asInt();
        store(key, Value(result));
        return true;
    };
    if (migrateLegacy(key, accept)) return result;
    const Entry* entry = find(key);
    return entry != nullptr && !entry->isData ? entry->value.asInt() : defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    float result = defaultValue;
    auto accept = [&](const char* text) {
        result = std::strtof(text, nullptr);
        store(key, Value(result));
        return true;
    };
    if (migrateLegacy(key, accept)) return result;
    const Entry* entry = find(key);
    return entry != nullptr && !entry->isData ? entry->value.asFloat() : defaultValue;
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
    double result = defaultValue;
    auto accept = [&](const char* text) {
        result = std::strtod(text, nullptr);
        store(key, Value(result));
        return true;
    };
    if (migrateLegacy(key, accept)) return result;
    const Entry* entry = find(key);
    return entry != nullptr && !entry->isData ? entry->value.asDouble() : defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    std::string result = defaultValue;
    auto accept = [&](const char* text) {
        result = text;
        store(key, Value(result));
        return true;
    };
    if (migrateLegacy(key, accept)) return result;
    const Entry* entry = find(key);
    return entry != nullptr && !entry->isData ? entry->value.asString() : defaultValue;
}

Data UserDefault::getDataForKey(const char* key, const Data& defaultValue) {
    Data result;
    // `result` stays null unless migration succeeds.
    auto accept = [&](const char* text) {
        std::unique_ptr<unsigned char[]> decoded;
        std::size_t length =
            base64Decode(reinterpret_cast<const unsigned char*>(text), std::strlen(text), decoded);
        // Text that is not valid base64 stays in the legacy file.
        if (!decoded) return false;
        result.copy(decoded.get(), static_cast<std::int64_t>(length));
        // Stored with isData set, so it is later written as hex.
        store(key, Value(std::string(reinterpret_cast<const char*>(decoded.get()), length)), true);
        return true;
    };
    if (migrateLegacy(key, accept)) return result;
    const Entry* entry = find(key);
    // A key holding text or a number gives the default, not its bytes.
    if (entry == nullptr || !entry->isData) return defaultValue;
    const std::string& bytes = entry->value.asString();
    Data copy;
    copy.copy(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<std::int64_t>(bytes.size()));
    return copy;
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    // A null key is ignored, and the legacy file is left as it is.
    if (key == nullptr) return;
    // Removes any legacy copy now, so the old file does not keep a stale value.
    dropLegacy(key);
    store(key, Value(value));
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    if (key == nullptr) return;
    dropLegacy(key);
    store(key, Value(value));
}

void UserDefault::setFloatForKey(const char* key, float value) {
    if (key == nullptr) return;
    dropLegacy(key);
    store(key, Value(value));
}

void UserDefault::setDoubleForKey(const char* key, double value) {
    if (key == nullptr) return;
    dropLegacy(key);
    store(key, Value(value));
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    if (key == nullptr) return;
    dropLegacy(key);
    // The file holds text, which cannot carry a NUL: the value is cut where the
    // file would cut it, so what is read now is what is read after a restart.
    const std::size_t nul = value.find('\0');
    if (nul != std::string::npos) {
        log("UserDefault: the text for '%s' holds a NUL; keeping the %zu characters before it", key, nul);
        store(key, Value(value.substr(0, nul)));
        return;
    }
    store(key, Value(value));
}

void UserDefault::setDataForKey(const char* key, const Data& value) {
    if (key == nullptr) return;
    dropLegacy(key);
    std::string bytes;
    // A null Data is stored as an empty byte block, so getDataForKey then returns an empty Data,
    // not its default.
    if (!value.isNull()) {
        bytes.assign(reinterpret_cast<const char*>(value.getBytes()),
                     static_cast<std::size_t>(value.getSize()));
    }
    store(key, Value(std::move(bytes)), true);
}

}  // namespace engine
