// Reading and writing the one-line text form of a ParamCollection.
#include "qk/ParamCollection.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "engine/base/Log.h"

namespace {

// Stands for "," inside a value, which would otherwise end the entry.
constexpr char kCommaInValue = '\x01';

}  // namespace

// Splits at each "," and then at the entry's first ":", so a value may hold ":". Example:
// "a:1:2,,b" gives a="1:2", skips the empty entry, and sets b to empty.
void ParamCollection::parse(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(start, end - start);
        const std::size_t colon = entry.find(':');
        // Without a colon the whole entry becomes the key.
        std::string key = entry.substr(0, colon);
        if (!key.empty()) {
            std::string value = colon == std::string::npos ? std::string() : entry.substr(colon + 1);
            std::replace(value.begin(), value.end(), kCommaInValue, ',');
            insert_or_assign(std::move(key), std::move(value));
        }
        // After the last entry, start passes size(), which ends the loop.
        start = end + 1;
    }
}

std::string ParamCollection::string() const {
    std::string text;
    bool first = true;
    for (const auto& [key, value] : *this) {
        if (!first) text += ',';
        first = false;
        text += key;
        // A key written alone is read back by parse as an empty value.
        if (value.empty()) continue;
        text += ':';
        // Only the value's commas become the marker; keys are copied as they are.
        const std::size_t at = text.size();
        text += value;
        std::replace(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), ',', kCommaInValue);
    }
    return text;
}

void ParamCollection::tolog() const {
    engine::log("ParamCollection::tolog begin:");
    for (const auto& [key, value] : *this)
        engine::log("%s=[%s]", key.c_str(), value.c_str());
    engine::log("ParamCollection::tolog end:");
}
