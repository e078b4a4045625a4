// The effect tint: which effect to show, its pulse and its colour.
#include "Classes/game/unit/UnitWithFadeEffects.h"

#include <algorithm>
#include <array>

#include "engine/base/Assert.h"
#include "qk/Common.h"
#include "qk/loadxml/Macros.h"

namespace engine {

namespace {

// f runs from 0 to 1 and back as the phase p runs over a second.
float pulseFactor(float p) {
    return 2 * p <= 1 ? 2 * p : 2 - 2 * p;
}

// White at f = 0, the tint at f = 1. Just past the end of a fire pulse f is
// slightly negative, which would take a channel past 255 and wrap it.
std::uint8_t channel(std::uint8_t tint, float f) {
    const float value = (1.0f + (static_cast<float>(tint) / 255.0f - 1.0f) * f) * 255.0f;
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

Color3B blend(const Color3B& tint, float f) {
    return Color3B(channel(tint.r, f), channel(tint.g, f), channel(tint.b, f));
}

Color3B readColor(const std::string& written, const char* fallback) {
    const std::string value = xmlLoader::apply_macros(written);
    return strToColor3B(value.empty() ? fallback : value);
}

}  // namespace

bool UnitWithFadeEffects::init(const std::string& dir, const std::string& file) {
    if (!Unit::init(dir, file)) return false;
    setCascadeColorEnabled(true);
    return true;
}

bool UnitWithFadeEffects::setProperty(const std::string& name, const std::string& value) {
    if (name == "color_fire") {
        _fireColor = readColor(value, "FF0000");
    } else if (name == "color_ice") {
        _iceColor = readColor(value, "00FFFF");
    } else if (name == "color_electro") {
        _electroColor = readColor(value, "FFFF00");
    } else {
        return Unit::setProperty(name, value);
    }
    return true;
}

void UnitWithFadeEffects::update(float dt) {
    Unit::update(dt);
    const Color3B color = tintOfFrame(dt);
    // The setter passes the colour down to every child at each call.
    if (!(color == getColor())) setColor(color);
}

Color3B UnitWithFadeEffects::tintOfFrame(float dt) {
    const UnitEffects& effects = getEffects();
    if (!(effects.fireTimeLeft > 0 || effects.iceTimeLeft > 0 || effects.electroTimeLeft > 0))
        return Color3B::WHITE;
    const bool fire = effects.fireAmount > 0 && effects.fireResist == 1;
    const bool ice = effects.iceAmount > 0 && effects.iceResist == 1;
    const bool electro = effects.electroAmount > 0 && effects.electroResist == 1;
    const int active = fire + ice + electro;
    if (active == 0) {
        show(Tint::none);
        return Color3B::WHITE;
    }
    if (active == 1) {
        show(fire ? Tint::fire : ice ? Tint::ice : Tint::electro);
    } else {
        show(chooseAmongSeveral(fire, ice, electro));
        ENGINE_ASSERT((_fire + _ice + _electro) == 1);
    }

    float phase = 0.0f;
    Color3B tint;
    if (_fire) {
        // The fire phase may stand past 1 for a frame: that is what lets the
        // choice among several effects move on from fire.
        if (_firePhase > 1) _firePhase -= 1;
        _firePhase += dt;
        phase = _firePhase;
        tint = _fireColor;
    } else {
        float& running = _ice ? _icePhase : _electroPhase;
        running += dt;
        if (running > 1) running -= 1;
        phase = running;
        tint = _ice ? _iceColor : _electroColor;
    }
    return blend(tint, pulseFactor(phase));
}

UnitWithFadeEffects::Tint UnitWithFadeEffects::chooseAmongSeveral(bool fire, bool ice, bool electro) {
    const Tint before = shown();
    if (fire) {
        if (_firePhase < 1) {
            show(Tint::fire);
        } else if (_firePhase > 1 && _fire) {
            _fire = false;
        }
    }
    if (ice && !_fire) {
        if (_icePhase < 1) {
            show(Tint::ice);
        } else if (_icePhase > 1 && _ice) {
            _ice = false;
        }
    }
    if (electro && !_fire && !_ice) {
        if (_electroPhase < 1) {
            show(Tint::electro);
        } else if (_electroPhase > 1 && _electro) {
            _electro = false;
        }
    }
    if (shown() != Tint::none) return shown();
    // A phase standing exactly on 1 chose nothing: the next active effect
    // after the one just cleared takes over, in the order fire, ice,
    // electro, so a fire pulse still gives way to the next effect.
    const std::array<Tint, 3> order = {Tint::fire, Tint::ice, Tint::electro};
    const std::array<bool, 3> isActive = {fire, ice, electro};
    const int from = before == Tint::none
                         ? -1
                         : static_cast<int>(std::find(order.begin(), order.end(), before) - order.begin());
    for (int step = 1; step <= 3; ++step) {
        const int at = (from + step + 3) % 3;
        if (isActive[at]) return order[at];
    }
    return Tint::none;
}

UnitWithFadeEffects::Tint UnitWithFadeEffects::shown() const {
    if (_fire) return Tint::fire;
    if (_ice) return Tint::ice;
    if (_electro) return Tint::electro;
    return Tint::none;
}

void UnitWithFadeEffects::show(Tint tint) {
    _fire = tint == Tint::fire;
    _ice = tint == Tint::ice;
    _electro = tint == Tint::electro;
}

}  // namespace engine
