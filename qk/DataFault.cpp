// Naming the place of a data slip.
#include "qk/DataFault.h"

#include <vector>

namespace engine {

namespace {

// Loads happen on the main thread, but a loader thread reading data of its
// own keeps its own list.
std::vector<std::string>& openFiles() {
    thread_local std::vector<std::string> files;
    return files;
}

struct Attribute {
    pugi::xml_node element;
    const char* name;
};

std::vector<Attribute>& openAttributes() {
    thread_local std::vector<Attribute> attributes;
    return attributes;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

DataFileScope::DataFileScope(const std::string& path) {
    openFiles().push_back(path);
}

DataFileScope::~DataFileScope() {
    openFiles().pop_back();
}

DataAttributeScope::DataAttributeScope(const pugi::xml_node& element, const char* attribute) {
    openAttributes().push_back({element, attribute});
}

DataAttributeScope::~DataAttributeScope() {
    openAttributes().pop_back();
}

std::string currentDataPlace(const std::string& value) {
    const std::vector<Attribute>& attributes = openAttributes();
    if (attributes.empty()) return dataPlace(currentDataFile(), "(no element)", "(none)", quoted(value));
    return dataPlace(currentDataFile(), attributes.back().element, attributes.back().name);
}

std::string currentDataFile() {
    const std::vector<std::string>& files = openFiles();
    return files.empty() ? std::string("(no file)") : files.back();
}

std::string dataPlace(const std::string& file, const std::string& element, const char* attribute,
                      const std::string& value) {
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
    return dataPlace(file, base.path('/') + "/" + path + " (no element)", attribute, "(none)");
}

}  // namespace engine
