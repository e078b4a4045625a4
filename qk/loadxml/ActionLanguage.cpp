// The parser of the action language and its keyword table.
#include "qk/loadxml/ActionLanguage.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/2d/ActionAnimate.h"
#include "engine/2d/ActionAppearance.h"
#include "engine/2d/ActionComposite.h"
#include "engine/2d/ActionEase.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionTransform.h"
#include "qk/Common.h"
#include "qk/DataFault.h"
#include "qk/ImageManager.h"
#include "qk/loadxml/Macros.h"
#include "qk/loadxml/internal/ActionArguments.h"

namespace engine::xmlLoader {

namespace {

// Far beyond anything a layout nests; it keeps a hostile text from running
// the parser's recursion off the stack.
constexpr int kMaxNesting = 64;

// Declared ahead because Arguments builds its nested descriptions through it, one level deeper
// each time.
IntrusivePtr<Action> load_action(const std::string& description, int depth);

// A description cut into its keyword and its top-level arguments. Incomplete
// when it has no "[" or the "[" no matching "]".
struct Parsed {
    std::string keyword;
    std::vector<std::string> arguments;
    bool complete = false;
};

// Splits only at commas on the first bracket level, so "Sequence[A[1,2],B[3]]" gives the keyword
// "Sequence" and the arguments "A[1,2]" and "B[3]". Anything after the matching "]" is ignored,
// and "Show[]" gives one empty argument.
Parsed parse(const std::string& text) {
    Parsed parsed;
    const std::size_t open = text.find('[');
    if (open == std::string::npos) return parsed;
    parsed.keyword = text.substr(0, open);
    int depth = 1;
    std::size_t start = open + 1;
    // If the loop ends before depth falls back to zero, the "]" is missing and the result stays
    // incomplete.
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '[') {
            ++depth;
        } else if (c == ']') {
            if (--depth == 0) {
                parsed.arguments.push_back(text.substr(start, i - start));
                parsed.complete = true;
                return parsed;
            }
        } else if (c == ',' && depth == 1) {
            parsed.arguments.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parsed;
}

// The arguments of one description, read by position. Nested descriptions
// are built one level deeper and held until the action that takes them is
// made. An argument the language cannot use marks the whole description as
// outside it; the caller reports that.
class Arguments {
public:
    // Keeps a reference to the texts, so an Arguments must not outlive the vector it reads;
    // load_action keeps both in the same scope.
    Arguments(const std::vector<std::string>& texts, int depth) : _texts(texts), _depth(depth) {}

    std::size_t count() const { return _texts.size(); }
    bool outside() const { return _outside; }

    float number(std::size_t i) const { return internal::readFloat(_texts[i]); }
    int integer(std::size_t i) const { return internal::readInt(_texts[i]); }
    // Reads arguments x and x + 1 in separate declarators, in that order, so ranges are drawn from
    // the random sequence in argument order.
    Vec2 point(std::size_t x) const {
        const float px = number(x), py = number(x + 1);
        return Vec2(px, py);
    }
    FiniteTimeAction* finite(std::size_t i) { return nested<FiniteTimeAction>(i); }
    ActionInterval* interval(std::size_t i) { return nested<ActionInterval>(i); }

    // The frame animation of the group, or null when a frame is missing.
    Animation* animation(std::size_t group, float duration) {
        std::vector<std::string> names;
        if (!internal::frameNames(_texts[group], names)) {
            _outside = true;
            return nullptr;
        }
        return createAnimation(names, duration);
    }

private:
    // A null inner action (a missing frame) passes null upward without marking anything. A
    // non-null one of the wrong class, such as an instant action where an interval is needed,
    // marks the whole description as outside.
    template <class Kind>
    Kind* nested(std::size_t i) {
        IntrusivePtr<Action> action = load_action(_texts[i], _depth + 1);
        if (!action) return nullptr;
        auto* kind = dynamic_cast<Kind*>(action.ptr());
        if (!kind) {
            _outside = true;
            return nullptr;
        }
        // Keeps a reference so the inner action is not released before the maker has built the
        // outer one from it.
        _held.push_back(action);
        return kind;
    }

    const std::vector<std::string>& _texts;
    const int _depth;
    std::vector<IntrusivePtr<Action>> _held;
    bool _outside = false;
};

// Each maker gives the engine's autoreleased action, or null when a nested
// piece built nothing.
using Maker = Action* (*)(Arguments&);

// The count is a minimum that load_action checks before the maker runs, so makers may index that
// many arguments without bounds checks.
struct Keyword {
    // Read by position; any beyond are ignored.
    std::size_t arguments;
    Maker make;
};

// Every argument must be a finite action; the first null ends the build with null, and no partial
// composite is made.
template <class Composite>
Action* composite(Arguments& a) {
    std::vector<FiniteTimeAction*> actions;
    for (std::size_t i = 0; i < a.count(); ++i) {
        FiniteTimeAction* action = a.finite(i);
        if (!action) return nullptr;
        actions.push_back(action);
    }
    return Composite::create(actions);
}

template <class Ease>
Action* ease(Arguments& a) {
    ActionInterval* inner = a.interval(0);
    return inner ? Ease::create(inner) : nullptr;
}

template <class Ease>
Action* rateEase(Arguments& a) {
    ActionInterval* inner = a.interval(0);
    if (!inner) return nullptr;
    const float rate = a.number(1);
    return Ease::create(inner, rate);
}

// A duration and two floats, drawn in that order.
template <class Two>
Action* durationAndTwo(Arguments& a) {
    const float duration = a.number(0), x = a.number(1), y = a.number(2);
    return Two::create(duration, x, y);
}

template <class Move>
Action* move(Arguments& a) {
    const float duration = a.number(0);
    const Vec2 to = a.point(1);
    return Move::create(duration, to);
}

// The target point takes arguments 1 and 2, so the height is argument 3 and the jump count
// argument 4.
template <class Jump>
Action* jump(Arguments& a) {
    const float duration = a.number(0);
    const Vec2 to = a.point(1);
    const float height = a.number(3);
    const int jumps = a.integer(4);
    return Jump::create(duration, to, height, jumps);
}

template <class Timed>
Action* durationOnly(Arguments& a) {
    return Timed::create(a.number(0));
}

template <class Rotate>
Action* rotate(Arguments& a) {
    const float duration = a.number(0), angle = a.number(1);
    return Rotate::create(duration, angle);
}

Action* blink(Arguments& a) {
    const float duration = a.number(0);
    const int blinks = a.integer(1);
    return Blink::create(duration, blinks);
}

Action* fadeTo(Arguments& a) {
    const float duration = a.number(0);
    const int opacity = a.integer(1);
    return FadeTo::create(duration, static_cast<std::uint8_t>(opacity));
}

Action* tintTo(Arguments& a) {
    const float duration = a.number(0);
    const int red = a.integer(1), green = a.integer(2), blue = a.integer(3);
    return TintTo::create(duration, static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                          static_cast<std::uint8_t>(blue));
}

Action* tintBy(Arguments& a) {
    const float duration = a.number(0);
    const int red = a.integer(1), green = a.integer(2), blue = a.integer(3);
    return TintBy::create(duration, static_cast<std::int16_t>(red), static_cast<std::int16_t>(green),
                          static_cast<std::int16_t>(blue));
}

Action* repeatForever(Arguments& a) {
    ActionInterval* inner = a.interval(0);
    return inner ? RepeatForever::create(inner) : nullptr;
}

Action* repeat(Arguments& a) {
    FiniteTimeAction* inner = a.finite(0);
    if (!inner) return nullptr;
    const int times = a.integer(1);
    return Repeat::create(inner, static_cast<std::uint32_t>(times));
}

Action* animate(Arguments& a) {
    const float duration = a.number(0);
    Animation* animation = a.animation(1, duration);
    return animation ? Animate::create(animation) : nullptr;
}

// Built on the first call; the keys view string literals, so they stay valid for the whole run.
const std::unordered_map<std::string_view, Keyword>& keywords() {
    static const std::unordered_map<std::string_view, Keyword> table = {
        {"Sequence", {1, composite<Sequence>}},
        {"Spawn", {1, composite<Spawn>}},
        {"DelayTime", {1, durationOnly<DelayTime>}},
        {"ScaleTo", {3, durationAndTwo<ScaleTo>}},
        {"ScaleBy", {3, durationAndTwo<ScaleBy>}},
        {"SkewTo", {3, durationAndTwo<SkewTo>}},
        {"SkewBy", {3, durationAndTwo<SkewBy>}},
        {"MoveTo", {3, move<MoveTo>}},
        {"MoveBy", {3, move<MoveBy>}},
        {"RotateTo", {2, rotate<RotateTo>}},
        {"RotateBy", {2, rotate<RotateBy>}},
        {"JumpTo", {5, jump<JumpTo>}},
        {"JumpBy", {5, jump<JumpBy>}},
        {"Blink", {2, blink}},
        {"FadeTo", {2, fadeTo}},
        {"FadeIn", {1, durationOnly<FadeIn>}},
        {"FadeOut", {1, durationOnly<FadeOut>}},
        {"TintTo", {4, tintTo}},
        {"TintBy", {4, tintBy}},
        {"RepeatForever", {1, repeatForever}},
        {"Repeat", {2, repeat}},
        {"EaseIn", {2, rateEase<EaseIn>}},
        {"EaseOut", {2, rateEase<EaseOut>}},
        {"EaseInOut", {2, rateEase<EaseInOut>}},
        {"BounceIn", {1, ease<EaseBounceIn>}},
        {"BounceOut", {1, ease<EaseBounceOut>}},
        {"BounceInOut", {1, ease<EaseBounceInOut>}},
        {"BackIn", {1, ease<EaseBackIn>}},
        {"BackOut", {1, ease<EaseBackOut>}},
        {"BackInOut", {1, ease<EaseBackInOut>}},
        {"SineIn", {1, ease<EaseSineIn>}},
        {"SineOut", {1, ease<EaseSineOut>}},
        {"SineInOut", {1, ease<EaseSineInOut>}},
        {"Animate", {2, animate}},
        {"RemoveSelf", {0, [](Arguments&) -> Action* { return RemoveSelf::create(true); }}},
        {"Show", {0, [](Arguments&) -> Action* { return Show::create(); }}},
        {"Hide", {0, [](Arguments&) -> Action* { return Hide::create(); }}},
    };
    return table;
}

// Only these four characters count as blanks; other whitespace stays in the text.
bool isBlank(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// Example: "FadeTo[ 0.3 , 255 ]" becomes "FadeTo[0.3,255]", which parses to keyword "FadeTo" with
// two arguments; two meets the table's minimum, so fadeTo builds the action.
IntrusivePtr<Action> load_action(const std::string& description, int depth) {
    std::string text = description;
    // Blanks are erased before the macros expand, so a macro's value can carry spaces into the
    // text.
    std::erase_if(text, isBlank);
    // After the blanks are gone, so that a macro's value keeps its own.
    text = apply_macros(text);

    const Parsed parsed = parse(text);
    const auto found = keywords().find(parsed.keyword);
    // The top level is depth 0, so up to 65 nested levels pass, and the 66th fails. All four
    // conditions are checked before any maker runs.
    bool understood = parsed.complete && depth <= kMaxNesting && found != keywords().end() &&
                      parsed.arguments.size() >= found->second.arguments;
    IntrusivePtr<Action> action;
    if (understood) {
        Arguments arguments(parsed.arguments, depth);
        action = found->second.make(arguments);
        // A maker can only learn that an argument is unusable while it builds, so its verdict
        // replaces the earlier one.
        understood = !arguments.outside();
    }
    // A null action with understood still true means a missing frame, and it is returned empty
    // without a report.
    if (!understood) {
        // Logs the keyword and the text as it reads after the macros expanded, so the report shows
        // what was actually parsed.
        logOnce("%s",
                ("undefinited action type [" + parsed.keyword + "] \naction string: \n" + text).c_str());
        DATA_ASSERT(understood, currentDataPlace(text));
    }
    return action;
}

}  // namespace

// Every outside description starts at depth 0.
IntrusivePtr<Action> load_action(const std::string& description) {
    return load_action(description, 0);
}

IntrusivePtr<Action> load_action(const pugi::xml_node& element) {
    // Names the "value" attribute for any data fault raised while the description is parsed; the
    // scope lasts until the action is built.
    const DataAttributeScope reading(element, "value");
    return load_action(std::string(element.attribute("value").as_string()));
}

// Hands the seed to the range reader, so the draws after it repeat for the same seed.
void seed_action_random(std::uint32_t seed) {
    internal::seedDraws(seed);
}

}  // namespace engine::xmlLoader
