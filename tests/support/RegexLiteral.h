// Death tests match a regular expression; the reports of data slips are
// full of brackets, dots and slashes that should match only themselves.
#pragma once

#include <string>

namespace testsupport {

// `text` as a regular expression that matches exactly that text.
inline std::string regexLiteral(const std::string& text) {
    std::string pattern;
    for (const char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

}  // namespace testsupport
