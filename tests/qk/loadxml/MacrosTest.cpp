/*
 * Tests the process-wide macro store through its three calls: set_macro stores a value under a
 * name, erase_macro drops it, and apply_macros replaces each pair of ## marks around a name with
 * the stored value, or with the bare name when nothing is stored. Values that name macros are
 * expanded in turn. The fixture remembers each name it defines and erases them all in TearDown, so
 * one test's macros never reach another. The last test pins the limits on runaway expansion and
 * checks that each such text is logged once.
 */
#include "qk/loadxml/Macros.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using engine::xmlLoader::apply_macros;
using engine::xmlLoader::erase_macro;
using engine::xmlLoader::set_macro;

namespace {

class Macros : public testing::Test {
protected:
    // Remembers the name even when it is already defined or empty, so TearDown erases every name
    // the test touched.
    void define(const std::string& name, const std::string& value) {
        set_macro(name, value);
        _defined.push_back(name);
    }
    // The store is process-wide: leave it as it was found.
    void TearDown() override {
        for (const std::string& name : _defined)
            erase_macro(name);
    }

private:
    std::vector<std::string> _defined;
};

TEST_F(Macros, ExpandsMarkedNames) {
    define("sound_button", "audio/sound/Click.m4a");
    define("music_dir", "audio/music/");
    define("music_ext", ".m4a");
    define("music_map", "##music_dir##map##music_ext##");
    define("half", "x##");

    const struct {
        const char* name;
        const char* text;
        const char* expanded;
    } cases[] = {
        {"a stored name", "##sound_button##", "audio/sound/Click.m4a"},
        {"an unknown name becomes the bare name", "##sound_nothing##", "sound_nothing"},
        {"text around and between macros stays", "a##sound_button##b##sound_nothing##c",
         "aaudio/sound/Click.m4absound_nothingc"},
        {"a value naming other macros is expanded too", "##music_map##", "audio/music/map.m4a"},
        {"a single mark is left alone", "50## of gold", "50## of gold"},
        {"three hashes hold one mark", "###", "###"},
        {"empty marks with nothing stored under the empty name", "a####b", "ab"},
        {"a lone mark in a value pairs with one after it", "##half##sound_button##",
         "xaudio/sound/Click.m4a"},
        {"no marks", "plain text", "plain text"},
        {"empty text", "", ""},
    };
    // The empty name is not stored yet at this point, so "a####b" loses its marks and becomes
    // "ab". In the lone-mark row, "##half##" yields "x##", and that pairs with the following
    // "sound_button##", which shows the joined text is scanned again.
    for (const auto& c : cases)
        EXPECT_EQ(apply_macros(c.text), c.expanded) << c.name;

    // "####" is one pair of marks around the empty name, so once "" is stored its value fills the
    // gap.
    define("", "EMPTY");
    EXPECT_EQ(apply_macros("a####b"), "aEMPTYb") << "the empty name is a name like any other";
}

TEST_F(Macros, SetOverwritesAndEraseForgets) {
    define("flag", "no");
    define("flag", "yes");
    EXPECT_EQ(apply_macros("##flag##"), "yes");
    // Erased directly rather than through define, so TearDown erases "flag" again; like
    // "never_set" below, erasing an absent name must do nothing.
    erase_macro("flag");
    EXPECT_EQ(apply_macros("##flag##"), "flag");
    erase_macro("never_set");
    EXPECT_EQ(apply_macros("##never_set##"), "never_set");
}

TEST_F(Macros, ExpansionThatNeverEndsStopsAtItsBoundsAndLogsOnce) {
    // Each level adds one "[" and one "]", so the 32-level limit leaves 32 of each around the
    // "##self##" that stays as written.
    define("self", "[##self##]");
    // "ping" and "pong" each use one level in turn, so 32 levels give 16 "<" and 16 ">".
    define("ping", "<##pong##");
    define("pong", "##ping##>");
    define("twice", "##twice####twice##");
    // Each level doubles the work, 2^24 substitutions if nothing stopped it,
    // and nothing grows: the last level is empty.
    for (int level = 0; level < 24; ++level) {
        // This text never grows toward the size limit, so only the count of substitutions can end
        // it.
        define("double" + std::to_string(level),
               "##double" + std::to_string(level + 1) + "####double" + std::to_string(level + 1) + "##");
    }
    define("double24", "");

    // Expands the same text twice inside one capture. The single expected line proves that a
    // repeat logs nothing, and the two results must match.
    const auto expandLoggingOnce = [](const std::string& text) {
        testing::internal::CaptureStdout();
        const std::string first = apply_macros(text);
        EXPECT_EQ(apply_macros(text), first) << text;
        EXPECT_EQ(
            testing::internal::GetCapturedStdout(),
            "engine: macros in [" + text + "] expand too deep or too long; the rest is left as written\n")
            << text << ": one line, however often the text comes back";
        return first;
    };

    EXPECT_EQ(expandLoggingOnce("a ##self## b"),
              "a " + std::string(32, '[') + "##self##" + std::string(32, ']') + " b")
        << "32 macros deep, the rest as written";
    EXPECT_EQ(expandLoggingOnce("##ping##"), std::string(16, '<') + "##ping##" + std::string(16, '>'));

    std::string twice;
    // Once the limit is hit the rest stays as written, so each of the 32 levels leaves its second
    // "##twice##" unexpanded, plus the one at the bottom: 33 copies.
    for (int copy = 0; copy < 33; ++copy)
        twice += "##twice##";
    EXPECT_EQ(expandLoggingOnce("##twice##"), twice) << "a macro naming itself twice stops 32 deep too";

    define("big", std::string(40 * 1024, 'a'));
    // The first 40 KiB copy fits, but a second would make 80 KiB, so the second pair of marks
    // stays as written.
    EXPECT_EQ(expandLoggingOnce("##big####big##"), std::string(40 * 1024, 'a') + "##big##")
        << "the step that would pass 64 KiB is not taken";

    EXPECT_LE(expandLoggingOnce("##double0##").size(), 64u * 1024)
        << "the substitution bound ends work that never grows the text";
}

}  // namespace
