// A unit that shows the status effects it suffers by tinting itself: while
// it burns it pulses from white to its fire colour and back once a second,
// while frozen to its ice colour, while shocked to its electric colour. With
// several effects at once it shows one at a time. A unit that resists an
// effect, or is weak against it, never shows it. Every creep is one.
//
//   <unit color_fire="FF4020" color_ice="" ...>
//
// Each colour is "RRGGBB" in hexadecimal; an empty one takes its default
// (fire "FF0000", ice "00FFFF", electro "FFFF00"); one the file leaves out
// stays black.
#pragma once

#include <string>

#include "Classes/game/unit/Unit.h"
#include "engine/base/Colors.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class UnitWithFadeEffects : public Unit {
public:
    QK_CREATE_FUNC(UnitWithFadeEffects)
    ~UnitWithFadeEffects() override = default;

    using Unit::init;
    // The unit's init; the tint then reaches the sprites the file added.
    bool init(const std::string& dir, const std::string& file);

    bool setProperty(const std::string& name, const std::string& value) override;
    // The unit's frame, then the tint of the effects still running.
    void update(float dt) override;

    const Color3B& getFireColor() const { return _fireColor; }
    const Color3B& getIceColor() const { return _iceColor; }
    const Color3B& getElectroColor() const { return _electroColor; }

protected:
    UnitWithFadeEffects() = default;

private:
    enum class Tint { none, fire, ice, electro };

    // Advances the shown tint's pulse by dt and gives the colour of the frame.
    Color3B tintOfFrame(float dt);
    // Which tint to show while two or three effects are active.
    Tint chooseAmongSeveral(bool fire, bool ice, bool electro);
    Tint shown() const;
    void show(Tint tint);

    float _icePhase = 0.0f;
    float _firePhase = 0.0f;
    float _electroPhase = 0.0f;
    // At most one is set.
    bool _fire = false;
    bool _ice = false;
    bool _electro = false;
    Color3B _fireColor = Color3B(0, 0, 0);
    Color3B _iceColor = Color3B(0, 0, 0);
    Color3B _electroColor = Color3B(0, 0, 0);
};

}  // namespace engine
