#include "qk/loadxml/Macros.h"

#include <string_view>

#include "qk/Common.h"
#include "qk/ParamCollection.h"

namespace engine::xmlLoader {

namespace {

constexpr std::string_view kMark = "##";
// Far beyond any chain of macros or any value a data file writes; a text
// that reaches one of them is one that would expand for ever (a macro that
// names itself twice doubles the text at every step). The substitution count
// bounds the work where nothing grows: empty values nested and doubled.
constexpr int kMaxDepth = 32;
constexpr std::size_t kMaxExpandedSize = 64 * 1024;
constexpr int kMaxSubstitutions = 4096;

ParamCollection& store() {
    static ParamCollection macros;
    return macros;
}

struct Expansion {
    int substitutions = 0;
    bool stopped = false;
};

std::string expand(const std::string& text, int depth, Expansion& expansion) {
    std::string result = text;
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = result.find(kMark, from);
        if (open == std::string::npos) return result;
        const std::size_t close = result.find(kMark, open + kMark.size());
        if (close == std::string::npos) return result;
        if (depth >= kMaxDepth || ++expansion.substitutions > kMaxSubstitutions) {
            expansion.stopped = true;
            return result;
        }
        const std::size_t span = close + kMark.size() - open;
        const std::string name = result.substr(open + kMark.size(), close - open - kMark.size());
        const auto stored = store().find(name);
        const std::string value =
            expand(stored != store().end() ? stored->second : name, depth + 1, expansion);
        if (result.size() - span + value.size() > kMaxExpandedSize) {
            expansion.stopped = true;
            return result;
        }
        result.replace(open, span, value);
        if (expansion.stopped) return result;
        // The text before `open` holds no mark and cannot end in "#" (that
        // "#" and the mark's first would have been found first), so the next
        // mark begins at `open` at the earliest; a value may carry a lone
        // mark that pairs with one later in the text.
        from = open;
    }
}

}  // namespace

std::string apply_macros(const std::string& text) {
    Expansion expansion;
    std::string result = expand(text, 0, expansion);
    if (expansion.stopped) {
        logOnce("macros in [%s] expand too deep or too long; the rest is left as written", text.c_str());
    }
    return result;
}

void set_macro(const std::string& name, const std::string& value) {
    store()[name] = value;
}

void erase_macro(const std::string& name) {
    store().erase(name);
}

}  // namespace engine::xmlLoader
