/*
 * Builds the text lookup in three steps: the constructor parses the index with pugixml, reads each
 * listed property list into a table kept under its code, then points `_current` at one table.
 * `select` runs only from the constructor, so later calls to `string` always read that one table.
 * `_current` either shares a table with `_tables` or owns a fresh empty one, so `find` never meets
 * a null table.
 */
#include "qk/Language.h"

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "qk/loadxml/XmlLoader.h"

namespace {

constexpr char kIndexPath[] = "lang/lang.xml";
constexpr char kFallbackCode[] = "en";

// The table each known device language reads; Chinese devices read "cz".
const char* codeOf(engine::LanguageType language) {
    switch (language) {
        case engine::LanguageType::ENGLISH:
            return "en";
        case engine::LanguageType::CHINESE:
            return "cz";
        case engine::LanguageType::GERMAN:
            return "de";
        case engine::LanguageType::RUSSIAN:
            return "ru";
        case engine::LanguageType::POLISH:
            return "pl";
        default:
            // Any device language not listed here gives null, and the constructor then takes the
            // index's "default" code.
            return nullptr;
    }
}

}  // namespace

Language::Language() {
    pugi::xml_document document;
    loadXmlDocument(document, kIndexPath);
    const pugi::xml_node root = document.document_element();
    // The constructor goes on after the log: pugixml's null nodes have no children or attributes,
    // so no table is read, no code is forced, and `select` ends at the empty table.
    if (!root) {
        engine::log("WARNING!!! Language wasnt loaded. Cannot open laguages path [%s]",
                    engine::FileUtils::getInstance()->fullPathForFilename(kIndexPath).c_str());
    }

    const pugi::xml_node languages = root.child("languages");
    for (const pugi::xml_node language : languages.children()) {
        if (language.type() != pugi::node_element) continue;
        // An element without attributes names no language; an empty code
        // would otherwise catch an empty "default".
        const pugi::xml_attribute entry = language.first_attribute();
        if (!entry) continue;
        // Assignment through `operator[]` is what lets a later element with the same code replace
        // the earlier table.
        _tables[entry.name()] = readTable(entry.value());
    }

    const std::string forced = languages.attribute("forced").as_string();
    if (!forced.empty()) {
        select(forced);
        return;
    }
    const engine::LanguageType device = engine::Application::languageOf(
        engine::Application::languageCodeOf(engine::Device::getPreferredLanguage()));
    const char* code = codeOf(device);
    // A listed device language whose table is absent falls through to "en" inside `select`, not to
    // the index's default.
    select(code ? code : languages.attribute("default").as_string());
}

std::shared_ptr<Language::Table> Language::readTable(const std::string& path) {
    auto table = std::make_shared<Table>();
    for (const auto& [id, value] : engine::FileUtils::getInstance()->getValueMapFromFile(path)) {
        (*table)[id] = value.asString();
    }
    return table;
}

void Language::select(const std::string& code) {
    // Tries the requested code, then "en"; e.g. a "de" device with only "en" and "ru" tables reads
    // "en".
    for (const std::string& candidate : {code, std::string(kFallbackCode)}) {
        const auto table = _tables.find(candidate);
        if (table != _tables.end()) {
            _current = table->second;
            return;
        }
    }
    // An empty table makes every lookup miss, so texts come back with their bare ids.
    _current = std::make_shared<Table>();
}

const std::string* Language::find(const std::string& id) const {
    const auto entry = _current->find(id);
    return entry != _current->end() ? &entry->second : nullptr;
}

std::string Language::string(const std::string& text) const {
    // A whole-text entry wins over whatever its markers would expand to.
    if (const std::string* whole = find(text)) return *whole;

    std::string result;
    std::size_t rest = 0;
    for (;;) {
        // Markers pair up from the left: each "#" found opens a marker, and the next "#" closes
        // it.
        const std::size_t open = text.find('#', rest);
        if (open == std::string::npos) break;
        const std::size_t close = text.find('#', open + 1);
        if (close == std::string::npos) break;
        result.append(text, rest, open - rest);
        // With an "ok" entry of "OK", "Press #ok# now" gives "Press OK now"; "#" twice in a row
        // gives an empty id, which is looked up like any other.
        const std::string id = text.substr(open + 1, close - open - 1);
        const std::string* entry = find(id);
        result += entry ? *entry : id;
        rest = close + 1;
    }
    result.append(text, rest);
    return result;
}
