#include "engine/platform/XmlDocumentText.h"

#include <sstream>

namespace engine {

std::string xmlDocumentText(const pugi::xml_document& document) {
    std::ostringstream text;
    document.save(text, "\t", pugi::format_default);
    // Only text content can hold a raw carriage return: the writer already
    // escapes attribute values.
    const std::string raw = text.str();
    std::string out;
    out.reserve(raw.size());
    for (char c : raw) {
        if (c == '\r') {
            out += "&#13;";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace engine
