/*
 * Tests the Language service against tables written into a temporary resource root. Each test
 * writes plist tables and a lang.xml index, sets LANGUAGE as the device language, and only then
 * constructs a LoadedLanguage, since a fresh instance is built after every change of files or
 * locale. string() is checked for marker substitution, table selection by forced code, device and
 * default, the warnings printed when the index cannot be read, and the tables shipped with the
 * game. The fixture saves LANGUAGE and restores it afterwards because setenv changes the whole
 * process.
 */
#include "qk/Language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/linux/FileUtilsLinux.h"
#include "tests/support/TempDirectory.h"

namespace {

// Builds a fresh service each time, where the game has only the shared one.
class LoadedLanguage : public Language {};

using Entries = std::vector<std::pair<std::string, std::string>>;

// Values are pasted in as raw XML with their type tag, so a test can give integers and booleans as
// well as strings; keys are not escaped. For {"hp", "<string>Health</string>"} the entry line is
// "<key>hp</key><string>Health</string>".
std::string plist(const Entries& entries) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : entries)
        text += "<key>" + key + "</key>" + value + "\n";
    return text + "</dict>\n</plist>\n";
}

// Each language becomes an element whose attribute name is the code and whose value is the table
// path, so {"de", "lang/de.plist"} gives <language de="lang/de.plist"/>. An empty forced or
// default code still writes its attribute, with an empty value.
std::string index(const std::string& defaultCode, const std::string& forced, const Entries& languages) {
    std::string text = "<lang>\n<languages default=\"" + defaultCode + "\" forced=\"" + forced + "\">\n";
    for (const auto& [code, path] : languages)
        text += "<language " + code + "=\"" + path + "\"/>\n";
    return text + "</languages>\n</lang>\n";
}

class LanguageTest : public testing::Test {
protected:
    // Every code gets a table whose only entry maps hp to "hp in" plus the code, so a single
    // lookup of #hp# shows which table was chosen.
    void SetUp() override {
        // The tests overwrite the process environment, so the old value is kept for TearDown.
        if (const char* language = std::getenv("LANGUAGE")) _savedLanguage = language;
        for (const char* code : {"en", "de", "ru", "pl", "cz"}) {
            _files.write(std::string("lang/") + code + ".plist",
                         plist({{"hp", std::string("<string>hp in ") + code + "</string>"}}));
        }
        // The temporary directory is the only place files are looked for.
        engine::FileUtilsLinux::setResourceRoot(_files.path());
    }
    void TearDown() override {
        // Without a saved value the variable is removed, which leaves the process as it was found.
        if (_savedLanguage) {
            ::setenv("LANGUAGE", _savedLanguage->c_str(), 1);
        } else {
            ::unsetenv("LANGUAGE");
        }
    }

    void writeIndex(const std::string& text) { _files.write("lang/lang.xml", text); }
    static void setDeviceLanguage(const char* locale) { ::setenv("LANGUAGE", locale, 1); }

    testsupport::TempDirectory _files;

private:
    // An empty optional means the variable was unset, which differs from a variable set to an
    // empty string.
    std::optional<std::string> _savedLanguage;
};

TEST_F(LanguageTest, StringTranslatesWholeTextsAndMarkers) {
    // Replaces the English table from SetUp with the entries these cases need.
    _files.write("lang/en.plist", plist({
                                      {"hp", "<string>Health</string>"},
                                      {"Tower", "<string>Turret</string>"},
                                      {"a", "<string>A</string>"},
                                      {"b", "<string>B</string>"},
                                      {"#a# and #b#", "<string>both at once</string>"},
                                      {"100#", "<string>a hundred</string>"},
                                      {"nested", "<string>#hp#</string>"},
                                      {"count", "<integer>5</integer>"},
                                      {"on", "<true/>"},
                                  }));
    // English is both the default and the only language listed, and the device locale is English,
    // so every case reads this table.
    writeIndex(index("en", "", {{"en", "lang/en.plist"}}));
    setDeviceLanguage("en_GB.UTF-8");
    const LoadedLanguage language;

    const struct {
        const char* name;
        const char* text;
        const char* localised;
    } cases[] = {
        {"a known id", "Tower", "Turret"},
        {"an unknown text without markers", "Build here", "Build here"},
        {"a marker inside text", "Tower #hp#!", "Tower Health!"},
        {"a marker alone", "#hp#", "Health"},
        {"a marker the table lacks becomes the bare id", "#xp#", "xp"},
        {"two markers", "#a#, #b#", "A, B"},
        {"adjacent markers", "#hp##hp#", "HealthHealth"},
        {"a single # is looked up whole", "100#", "a hundred"},
        {"a single # not in the table stays", "50# off", "50# off"},
        {"a marker then a lone #", "#hp# #", "Health #"},
        {"a whole-text key wins over its markers", "#a# and #b#", "both at once"},
        {"an entry is not expanded again", "#nested#", "#hp#"},
        {"numbers and booleans come back as text", "#count# #on#", "5 true"},
        {"an empty marker", "x##y", "xy"},
        {"empty text", "", ""},
    };
    // One instance serves all the cases, so no lookup may leave anything behind that changes the
    // next one. The name labels a failing case. For example, "Tower #hp#!" is not a key, so the
    // text between the two # signs, hp, is looked up and replaced by Health.
    for (const auto& c : cases)
        EXPECT_EQ(language.string(c.text), c.localised) << c.name;
}

TEST_F(LanguageTest, SelectsByForcedCodeThenDeviceThenDefault) {
    const Entries everyLanguage = {{"en", "lang/en.plist"},
                                   {"de", "lang/de.plist"},
                                   {"ru", "lang/ru.plist"},
                                   {"pl", "lang/pl.plist"},
                                   {"cz", "lang/cz.plist"}};
    const struct {
        const char* name;
        std::string index;
        const char* device;
        const char* hp;
    } cases[] = {
        {"forced de on an English device", index("en", "de", everyLanguage), "en_US.UTF-8", "hp in de"},
        {"forced de on a Russian device", index("en", "de", everyLanguage), "ru_RU.UTF-8", "hp in de"},
        {"forced code not listed falls back to en", index("ru", "fr", everyLanguage), "de_DE", "hp in en"},
        {"English device", index("ru", "", everyLanguage), "en_US.UTF-8", "hp in en"},
        {"German device", index("en", "", everyLanguage), "de_AT.UTF-8", "hp in de"},
        {"Russian device", index("en", "", everyLanguage), "ru", "hp in ru"},
        {"Polish device", index("en", "", everyLanguage), "pl_PL", "hp in pl"},
        {"Chinese device reads the table cz", index("en", "", everyLanguage), "zh_CN.UTF-8", "hp in cz"},
        {"French device takes the default", index("ru", "", everyLanguage), "fr_FR.UTF-8", "hp in ru"},
        {"a code the engine does not know counts as English", index("ru", "", everyLanguage), "xx_XX",
         "hp in en"},
        {"device language not listed falls back to en", index("en", "", {{"en", "lang/en.plist"}}), "de_DE",
         "hp in en"},
        {"default not listed falls back to en", index("pl", "", {{"en", "lang/en.plist"}}), "fr_FR",
         "hp in en"},
        {"no default falls back to en", index("", "", everyLanguage), "fr_FR", "hp in en"},
        {"a later element with the same code wins",
         index("en", "", {{"de", "lang/ru.plist"}, {"en", "lang/en.plist"}, {"de", "lang/pl.plist"}}),
         "de_DE", "hp in pl"},
        {"neither the code nor en listed leaves an empty table", index("pl", "", {{"de", "lang/de.plist"}}),
         "fr_FR", "hp"},
        {"a table file that is missing is empty", index("en", "", {{"en", "lang/missing.plist"}}), "en_US",
         "hp"},
        {"an element without attributes names no language",
         "<lang><languages default=\"\"><language/><language en=\"lang/en.plist\"/></languages></lang>",
         "fr_FR", "hp in en"},
    };
    // The index and the device language change for each case, so a new instance is built each
    // time. For the repeated de, the elements map de first to ru's table and then to pl's; the
    // device is German, and the later element gives "hp in pl".
    for (const auto& c : cases) {
        writeIndex(c.index);
        setDeviceLanguage(c.device);
        const LoadedLanguage language;
        EXPECT_EQ(language.string("#hp#"), c.hp) << c.name;
    }
}

// No index is written, so construction prints two lines. The second line shows an empty path
// because no file was found.
TEST_F(LanguageTest, WithoutAnIndexWarnsOnceAndGivesBareIds) {
    setDeviceLanguage("de_DE");
    testing::internal::CaptureStdout();
    const LoadedLanguage language;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "cannot load xmlfile by path [lang/lang.xml]\n"
              "WARNING!!! Language wasnt loaded. Cannot open laguages path []\n");

    testing::internal::CaptureStdout();
    // With no table, every marker falls back to its bare id, so "Tower #hp#!" becomes "Tower hp!".
    EXPECT_EQ(language.string("Tower #hp#!"), "Tower hp!");
    EXPECT_EQ(language.string("plain"), "plain");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the warning belongs to loading only";
}

TEST_F(LanguageTest, AnUnreadableIndexNamesItsPath) {
    // The index is cut off after its second opening tag, so pugixml reports a parse error.
    writeIndex("<lang><languages>");
    setDeviceLanguage("en_US");
    testing::internal::CaptureStdout();
    const LoadedLanguage language;
    // The first line carries the parser's description. The second gives the full path under the
    // temporary root, unlike the empty path printed when the file is missing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "cannot load xmlfile by path [lang/lang.xml]: Start-end tags mismatch at offset 16\n"
              "WARNING!!! Language wasnt loaded. Cannot open laguages path [" +
                  _files.path() + "/lang/lang.xml]\n");
    EXPECT_EQ(language.string("#hp#"), "hp");
}

// Every language the game ships translates every English text.
TEST_F(LanguageTest, TheShippedTablesTranslateTheSameIds) {
    // Assets come from the source tree named by the environment, or from the current directory
    // when the variable is unset.
    const char* root = std::getenv("GEARFRONT_SOURCE_DIR");
    const std::string assets = std::string(root ? root : ".") + "/assets";
    // Replaces the search paths with the shipped assets, so the temporary root of the other tests
    // plays no part here.
    engine::FileUtils::getInstance()->setSearchPaths({assets});

    pugi::xml_document document;
    ASSERT_TRUE(document.load_file((assets + "/lang/lang.xml").c_str()));
    std::map<std::string, std::set<std::string>> ids;
    // The first attribute of each language element is read as the code and the table path, the
    // layout that index() writes. Two elements with the same code add their ids to one set.
    for (const pugi::xml_node language : document.document_element().child("languages").children()) {
        const pugi::xml_attribute entry = language.first_attribute();
        for (const auto& [id, text] : engine::FileUtils::getInstance()->getValueMapFromFile(entry.value())) {
            ids[entry.name()].insert(id);
        }
    }
    // ids["en"] inserts an empty set when English is not listed, so this check also fails when the
    // English table is absent.
    ASSERT_FALSE(ids["en"].empty()) << "the English table is the fallback of every other";
    for (const auto& [code, table] : ids)
        EXPECT_EQ(table, ids["en"]) << code;

    setDeviceLanguage("de_DE.UTF-8");
    // Checks a marker followed by plain text in the German table: the marker is replaced and the
    // trailing 7 is kept.
    EXPECT_EQ(LoadedLanguage().string("#laboratory_tower_attack#7"), "Angriff: 7");
}

}  // namespace
