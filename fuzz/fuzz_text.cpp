// Text that comes from data files: UTF-8 and UTF-16 conversion, base64, and
// the point, size and rectangle parsers of sprite sheets.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Base64.h"
#include "engine/base/StringUtils.h"
#include "engine/base/Value.h"
#include "engine/math/MathUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::u16string utf16;
    if (engine::StringUtils::UTF8ToUTF16(text, utf16)) {
        std::string back;
        engine::StringUtils::UTF16ToUTF8(utf16, back);
    }
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units[i / 2] = char16_t(data[i] | (data[i + 1] << 8));
    std::string utf8;
    engine::StringUtils::UTF16ToUTF8(units, utf8);

    std::unique_ptr<unsigned char[]> decoded;
    engine::base64Decode(data, size, decoded);

    engine::PointFromString(text);
    engine::SizeFromString(text);
    engine::RectFromString(text);
    engine::Value(text).asFloat();
    engine::Value(text).asInt();
    return 0;
}
