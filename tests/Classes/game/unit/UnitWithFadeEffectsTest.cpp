// The effect tint, frame by frame on fixed steps: which effect shows, the
// pulse and its colours, read back from the unit's node and its sprites.
#include "Classes/game/unit/UnitWithFadeEffects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Colors.h"
#include "tests/Classes/game/unit/UnitFixture.h"

namespace {

using engine::Color3B;
using engine::UnitWithFadeEffects;

std::string text(const Color3B& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

class UnitWithFadeEffectsTest : public unittest::UnitFixture {
protected:
    // A unit whose file has the given root attributes and one child sprite
    // node, "body".
    IntrusivePtr<UnitWithFadeEffects> make(const std::string& attributes) {
        unitFile("tinted", "<unit name=\"tinted\" health=\"100\" " + attributes +
                               "><children><node type=\"node\" name=\"body\"/></children></unit>");
        testing::internal::CaptureStdout();
        IntrusivePtr<UnitWithFadeEffects> unit = UnitWithFadeEffects::create("ini/units", "tinted.xml");
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(unit);
        return unit;
    }

    // Sets an effect going for `seconds` as a hit would.
    static void burn(UnitWithFadeEffects& unit, float seconds) {
        unit.getEffects().fireTimeLeft = seconds;
        unit.getEffects().fireAmount = 1;
    }
    static void freeze(UnitWithFadeEffects& unit, float seconds) {
        unit.getEffects().iceTimeLeft = seconds;
        unit.getEffects().iceAmount = 1;
    }
    static void shock(UnitWithFadeEffects& unit, float seconds) {
        unit.getEffects().electroTimeLeft = seconds;
        unit.getEffects().electroAmount = 1;
    }

    // The colour after each of `frames` steps of dt.
    static std::vector<std::string> run(UnitWithFadeEffects& unit, int frames, float dt) {
        std::vector<std::string> out;
        for (int i = 0; i < frames; ++i) {
            unit.update(dt);
            out.push_back(text(unit.getColor()));
        }
        return out;
    }

    unittest::RecordingHost host;
};

TEST_F(UnitWithFadeEffectsTest, ABurningUnitPulsesToItsFireColourOnceASecond) {
    const struct {
        const char* name;
        const char* attributes;
        std::vector<std::string> colours;
    } cases[] = {
        // Frame 5 stands just past the pulse's end, where f is -0.5: the
        // channels are held at white instead of wrapping to 126.
        {"the default red",
         "color_fire=\"\"",
         {"255,127,127", "255,0,0", "255,127,127", "255,255,255", "255,255,255", "255,0,0"}},
        {"its own colour",
         "color_fire=\"FF8000\"",
         {"255,191,127", "255,128,0", "255,191,127", "255,255,255", "255,255,255", "255,128,0"}},
        {"no colour in its file: through black",
         "",
         {"127,127,127", "0,0,0", "127,127,127", "255,255,255", "255,255,255", "0,0,0"}},
        // The attributes close the root element to give it an effects element.
        {"resisting fire: never",
         "color_fire=\"\"><effects><positive fireResist=\"2\"/></effects",
         {"255,255,255", "255,255,255", "255,255,255", "255,255,255", "255,255,255", "255,255,255"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const IntrusivePtr<UnitWithFadeEffects> unit = make(c.attributes);
        burn(*unit, 10);
        EXPECT_EQ(run(*unit, 6, 0.25f), c.colours);
    }
}

TEST_F(UnitWithFadeEffectsTest, TheTintReachesTheSpritesAndEndsWithItsEffect) {
    const IntrusivePtr<UnitWithFadeEffects> unit = make("color_fire=\"\"");
    EXPECT_EQ(run(*unit, 3, 0.25f), std::vector<std::string>(3, "255,255,255")) << "unhurt: white";
    burn(*unit, 1);
    run(*unit, 2, 0.25f);
    EXPECT_EQ(text(unit->getChildByName("body")->getDisplayedColor()), "255,0,0");
    EXPECT_EQ(run(*unit, 3, 0.25f), (std::vector<std::string>{"255,127,127", "255,255,255", "255,255,255"}))
        << "white again once the fire's second is over";
    EXPECT_EQ(text(unit->getChildByName("body")->getDisplayedColor()), "255,255,255");
}

TEST_F(UnitWithFadeEffectsTest, OfSeveralEffectsTheFirePulseShowsOnceThenTheNext) {
    const std::string colours = "color_fire=\"\" color_ice=\"\" color_electro=\"\"";
    {
        SCOPED_TRACE("burning and frozen together");
        const IntrusivePtr<UnitWithFadeEffects> unit = make(colours);
        burn(*unit, 100);
        freeze(*unit, 100);
        EXPECT_EQ(run(*unit, 7, 0.25f),
                  (std::vector<std::string>{"255,127,127", "255,0,0", "255,127,127", "255,255,255",
                                            "255,255,255", "127,255,255", "0,255,255"}));
        for (int frame = 0; frame < 40; ++frame) {
            unit->update(0.25f);
            EXPECT_TRUE(unit->getColor().g == 255 && unit->getColor().b == 255)
                << "ice for as long as both last: " << text(unit->getColor());
        }
    }
    {
        // Its ice phase stands exactly on 1 when the fire pulse ends: without
        // a rule for it no tint would be chosen.
        SCOPED_TRACE("frozen, then burning a second later");
        const IntrusivePtr<UnitWithFadeEffects> unit = make(colours);
        freeze(*unit, 100);
        const std::vector<std::string> ice = run(*unit, 4, 0.25f);
        EXPECT_EQ(ice[1], "0,255,255");
        burn(*unit, 100);
        EXPECT_EQ(run(*unit, 7, 0.25f),
                  (std::vector<std::string>{"255,127,127", "255,0,0", "255,127,127", "255,255,255",
                                            "255,255,255", "127,255,255", "0,255,255"}));
    }
}

TEST_F(UnitWithFadeEffectsTest, TwoOrThreeEffectsAlwaysShowExactlyOne) {
    const std::string colours = "color_fire=\"\" color_ice=\"\" color_electro=\"\"";
    for (const float dt : {0.25f, 0.5f, 0.1f, 1.0f / 60}) {
        for (const bool withIce : {false, true}) {
            SCOPED_TRACE(std::to_string(dt) + (withIce ? " all three" : " fire and electro"));
            const IntrusivePtr<UnitWithFadeEffects> unit = make(colours);
            burn(*unit, 1000);
            shock(*unit, 1000);
            if (withIce) freeze(*unit, 1000);
            bool sawFire = false;
            bool sawOther = false;
            for (float t = 0; t < 30; t += dt) {
                unit->update(dt);
                const Color3B c = unit->getColor();
                // Red keeps green and blue equal; cyan and yellow are full
                // in green.
                sawFire = sawFire || (c.r == 255 && c.g == c.b && c.g < 255);
                sawOther = sawOther || (c.g == 255 && c.b < 255) || c.r < 255;
            }
            EXPECT_TRUE(sawFire);
            EXPECT_TRUE(sawOther);
        }
    }
}

}  // namespace
