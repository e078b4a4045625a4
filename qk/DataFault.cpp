// Naming the place of a data slip.
#include "qk/DataFault.h"

namespace engine {

namespace {

// Loads happen on the main thread, but a loader thread reading data of its
// own keeps its own chain.
thread_local DataFileScope* innermostFile = nullptr;
thread_local DataAttributeScope* innermostAttribute = nullptr;

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

DataFileScope::DataFileScope(const std::string& path) : _path(path), _outer(innermostFile) {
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
    if (!attribute) return dataPlace(currentDataFile(), "(no element)", "(none)", quoted(value));
    return dataPlace(currentDataFile(), attribute->_element, attribute->_attribute);
}

std::string currentDataFile() {
    return innermostFile ? innermostFile->_path : std::string("(no file)");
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
