// Naming the place of a data slip.
#include "qk/DataFault.h"

#include <charconv>
#include <string_view>

#include "qk/Common.h"

namespace engine {

namespace {

// Loads happen on the main thread, but a loader thread reading data of its
// own keeps its own chain.
thread_local DataFileScope* innermostFile = nullptr;
// The head of this thread's attribute-scope chain; each scope links to the one it shadows.
thread_local DataAttributeScope* innermostAttribute = nullptr;

// Inner quotes are not escaped.
std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

DataFileScope::DataFileScope(const std::string& path) : _path(path), _outer(innermostFile) {
    // Pushes this scope, and the destructor pops it, so scopes must end in reverse order of
    // creation, as stack objects do.
    innermostFile = this;
}

DataFileScope::~DataFileScope() {
    innermostFile = _outer;
}

DataAttributeScope::DataAttributeScope(const pugi::xml_node& element, const char* attribute)
    : _element(element), _attribute(attribute), _outer(innermostAttribute) {
    innermostAttribute = this;
}

DataAttributeScope::~DataAttributeScope() {
    innermostAttribute = _outer;
}

std::string currentDataPlace(const std::string& value) {
    const DataAttributeScope* attribute = innermostAttribute;
    // With no scope, or a whole-element scope, the caller's value is reported under the attribute
    // name "(none)"; otherwise the value is read from the element itself.
    if (!attribute || !attribute->_attribute) return currentDataPlace("(none)", value);
    return dataPlace(currentDataFile(), attribute->_element, attribute->_attribute);
}

std::string currentDataPlace(const char* attribute, const std::string& value) {
    const DataAttributeScope* scope = innermostAttribute;
    // Without a scope, the element is named "(no element)".
    const std::string element = scope ? scope->_element.path('/') : std::string("(no element)");
    return dataPlace(currentDataFile(), element, attribute, quoted(value));
}

std::string currentDataFile() {
    return innermostFile ? innermostFile->_path : std::string("(no file)");
}

std::string dataPlace(const std::string& file, const std::string& element, const char* attribute,
                      const std::string& value) {
    // Example: maps/map1.xml: /map/tower, attribute "cost" = "10".
    return file + ": " + element + ", attribute " + quoted(attribute) + " = " + value;
}

std::string dataPlace(const std::string& file, const pugi::xml_node& element, const char* attribute) {
    if (!element) return dataPlace(file, "(no element)", attribute, "(none)");
    const pugi::xml_attribute read = element.attribute(attribute);
    return dataPlace(file, element.path('/'), attribute, read ? quoted(read.value()) : "(none)");
}

std::string dataPlace(const std::string& file, const pugi::xml_node& base, const char* path,
                      const char* attribute) {
    const pugi::xml_node element = base.first_element_by_path(path, '/');
    if (element) return dataPlace(file, element, attribute);
    // A missing element is still named, by the base path joined with the requested path.
    return dataPlace(file, base.path('/') + "/" + path + " (no element)", attribute, "(none)");
}

int readAmount(const std::string& file, const pugi::xml_node& element, const char* attribute, int missing) {
    const pugi::xml_attribute read = element.attribute(attribute);
    if (!read) return missing;
    std::string_view text = read.value();
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    int amount = -1;
    // from_chars must consume the whole trimmed text, with no sign allowed. " 12 " reads as 12,
    // but "12abc", "+5", "-5" and values past the int range all fall to missing.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), amount);
    if (error == std::errc() && end == text.data() + text.size() && !text.empty() && amount >= 0)
        return amount;
    // The place text is identical at every read, so logOnce prints it only the first time.
    logOnce("%s is not a whole number of 0 or more; read as %d", dataPlace(file, element, attribute).c_str(),
            missing);
    return missing;
}

}  // namespace engine
