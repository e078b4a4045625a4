#include "qk/loadxml/XmlLoader.h"

#include <cstdlib>
#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

pugi::xml_parse_result loadXmlDocument(pugi::xml_document& document, const char* path, unsigned int options,
                                       pugi::xml_encoding encoding) {
    document.reset();
    std::int64_t size = 0;
    std::unique_ptr<unsigned char, decltype(&std::free)> bytes(
        path ? engine::FileUtils::getInstance()->getFileData(path, "r", &size) : nullptr, &std::free);
    if (!bytes) {
        engine::log("cannot load xmlfile by path [%s]", path ? path : "");
        pugi::xml_parse_result missing;
        missing.status = pugi::status_file_not_found;
        return missing;
    }
    // pugixml parses its own copy, so the file's buffer can go right away.
    pugi::xml_parse_result result =
        document.load_buffer(bytes.get(), static_cast<std::size_t>(size), options, encoding);
    if (!result) document.reset();
    return result;
}
