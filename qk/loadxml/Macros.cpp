#include "qk/loadxml/Macros.h"

#include <string_view>

#include "qk/Common.h"
#include "qk/ParamCollection.h"

namespace engine::xmlLoader {

namespace {

constexpr std::string_view kMark = "##";
// Far beyond any chain of macros a data file writes; a text that reaches
// either limit is one that would expand for ever.
constexpr int kMaxDepth = 32;
constexpr int kMaxSubstitutions = 4096;

ParamCollection& store() {
    static ParamCollection macros;
    return macros;
}

struct Expansion {
    int substitutions = 0;
    bool runaway = false;
};

std::string expand(const std::string& text, int depth, Expansion& expansion) {
    std::string result = text;
    for (;;) {
        const std::size_t open = result.find(kMark);
        if (open == std::string::npos) return result;
        const std::size_t close = result.find(kMark, open + kMark.size());
        if (close == std::string::npos) return result;
        if (depth >= kMaxDepth || ++expansion.substitutions > kMaxSubstitutions) {
            expansion.runaway = true;
            return result;
        }
        const std::string name = result.substr(open + kMark.size(), close - open - kMark.size());
        const auto stored = store().find(name);
        const std::string value =
            expand(stored != store().end() ? stored->second : name, depth + 1, expansion);
        if (expansion.runaway) return result;
        // The search starts again from the beginning: a value may carry a
        // lone mark that pairs with one later in the text.
        result.replace(open, close + kMark.size() - open, value);
    }
}

}  // namespace

std::string apply_macros(const std::string& text) {
    Expansion expansion;
    std::string result = expand(text, 0, expansion);
    if (!expansion.runaway) return result;
    logOnce("macros in [%s] never finish expanding; the text is left as it is", text.c_str());
    return text;
}

void set_macro(const std::string& name, const std::string& value) {
    store()[name] = value;
}

void erase_macro(const std::string& name) {
    store().erase(name);
}

}  // namespace engine::xmlLoader
