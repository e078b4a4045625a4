#include "engine/platform/XmlDocumentText.h"

#include <cstring>

namespace engine {

namespace {

// Appends the writer's pieces straight to the text: the save file is written
// every frame that changes it.
class TextWriter final : public pugi::xml_writer {
public:
    explicit TextWriter(std::string& out) : _out(out) {}

    void write(const void* data, std::size_t size) override {
        const char* bytes = static_cast<const char*>(data);
        // Only text content can hold a raw carriage return: the writer
        // already escapes attribute values.
        while (size > 0) {
            const void* found = std::memchr(bytes, '\r', size);
            if (!found) {
                _out.append(bytes, size);
                return;
            }
            const auto before = static_cast<std::size_t>(static_cast<const char*>(found) - bytes);
            _out.append(bytes, before);
            _out += "&#13;";
            bytes += before + 1;
            size -= before + 1;
        }
    }

private:
    std::string& _out;
};

}  // namespace

std::string xmlDocumentText(const pugi::xml_document& document) {
    std::string out;
    TextWriter writer(out);
    document.save(writer, "\t", pugi::format_default);
    return out;
}

}  // namespace engine
