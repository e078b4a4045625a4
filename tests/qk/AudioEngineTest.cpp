/*
 * Tests the game's AudioEngine against a facade that records each platform call instead of playing
 * sound. A temporary directory holds the only audio files. Music and sound names are xmlLoader
 * macros, so the fixture defines them in SetUp and erases them in TearDown, where it also unbinds
 * the static save-file callbacks. The tests cover repeat suppression for music, effect ids, the
 * sound and music switches backed by saved values, and one run through the real facade. Two more
 * tests check that the shipped sounds.xml table resolves to the expected music paths and to sound
 * files that exist.
 */
#include "qk/AudioEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/linux/AudioBackend.h"
#include "engine/platform/linux/FileUtilsLinux.h"
#include "qk/Constants.h"
#include "qk/loadxml/Macros.h"
#include "tests/support/TempDirectory.h"

using engine::AudioEngine;
using engine::SimpleAudioEngine;
namespace xmlLoader = engine::xmlLoader;

namespace {

std::string sourceDir() {
    // Without the variable, assets and fixtures are looked up relative to the working directory.
    const char* root = std::getenv("GEARFRONT_SOURCE_DIR");
    return root ? root : ".";
}

// Stands in for the platform: keeps what it was asked, plays nothing.
class RecordingFacade : public SimpleAudioEngine {
public:
    void playBackgroundMusic(const char* path, bool loop) override {
        // Each call is logged as text, so a test can compare the whole sequence against one
        // vector.
        calls.push_back(std::string("music ") + path + (loop ? " looped" : ""));
    }
    void stopBackgroundMusic() override { calls.push_back("stop music"); }
    void setBackgroundMusicVolume(float volume) override { musicVolume = volume; }
    void setEffectsVolume(float volume) override { effectsVolume = volume; }
    unsigned int playEffect(const char* path, bool loop, float pitch, float pan, float gain) override {
        calls.push_back(std::string("effect ") + path + (loop ? " looped" : "") + " pitch " +
                        std::to_string(pitch) + " pan " + std::to_string(pan) + " gain " +
                        std::to_string(gain));
        // Ids count up from 1, so the first effect a test plays returns 1.
        return ++lastId;
    }
    void stopEffect(unsigned int id) override { calls.push_back("stop effect " + std::to_string(id)); }
    void pauseAllEffects() override { calls.push_back("pause effects"); }
    void resumeAllEffects() override { calls.push_back("resume effects"); }

    std::vector<std::string> calls;
    // These are optional so a test can tell a volume that was never set from one set to 0.
    std::optional<float> musicVolume;
    std::optional<float> effectsVolume;
    unsigned int lastId = 0;
};

// A fresh service on any facade, where the game has only the shared one.
class TestAudioEngine : public AudioEngine {
public:
    explicit TestAudioEngine(SimpleAudioEngine* facade) : AudioEngine(facade) {}
};

class AudioEngineTest : public testing::Test {
protected:
    void SetUp() override {
        // The contents are never decoded. The files only need to exist, because music and effects
        // play only when their resolved file is found.
        _files.write("audio/music/map.m4a", "not decoded by the recording facade");
        _files.write("audio/sound/Click.m4a", "not decoded either");
        // The temporary directory is the only place files are looked for.
        engine::FileUtilsLinux::setResourceRoot(_files.path());
        xmlLoader::set_macro("sound_dir", engine::kSoundDir);
        xmlLoader::set_macro("sound_ext", engine::kSoundExt);
        xmlLoader::set_macro("music_dir", engine::kMusicDir);
        xmlLoader::set_macro("music_ext", engine::kMusicExt);
        // music_map nests the dir and ext macros and resolves to audio/music/map.m4a.
        // music_mainmenu resolves to a file that is never written.
        xmlLoader::set_macro("music_map", "##music_dir##map##music_ext##");
        xmlLoader::set_macro("music_mainmenu", "##music_dir##mainmenu##music_ext##");
    }
    void TearDown() override {
        for (const char* name :
             {"sound_dir", "sound_ext", "music_dir", "music_ext", "music_map", "music_mainmenu"}) {
            xmlLoader::erase_macro(name);
        }
        // The save-file callbacks are static and capture the fixture's this, so they must not
        // outlive the fixture.
        AudioEngine::bindSaveFile(nullptr, nullptr);
    }

    // Binds the switches to `saved`, as the save file does at start-up.
    void bindSaveFile() {
        AudioEngine::bindSaveFile(
            [this](const std::string& key, int defaultValue) {
                const auto entry = saved.find(key);
                // A missing key returns the default that the engine passes in.
                return entry != saved.end() ? entry->second : defaultValue;
            },
            [this](const std::string& key, int value) { saved[key] = value; });
    }

    // Gives the absolute path under the temporary root, in the form the facade receives it.
    std::string full(const std::string& relative) const { return _files / relative; }

    testsupport::TempDirectory _files;
    RecordingFacade facade;
    std::map<std::string, int> saved;
};

TEST_F(AudioEngineTest, MusicNeverStartsTheTrackAskedForLastAgain) {
    TestAudioEngine audio(&facade);
    // The current music name starts empty, so asking for "" matches it and nothing is sent to the
    // facade.
    audio.playMusic("", true);
    EXPECT_TRUE(facade.calls.empty()) << "the empty name is the current music at first";

    audio.playMusic(engine::kMusicMap, true);
    audio.playMusic(engine::kMusicMap, true);
    audio.stopMusic();
    // stopMusic keeps the current name, so this play matches it and is dropped, as the repeat just
    // before was.
    audio.playMusic(engine::kMusicMap, true);
    EXPECT_EQ(facade.calls,
              (std::vector<std::string>{"music " + full("audio/music/map.m4a") + " looped", "stop music"}))
        << "\"##music_map##\" resolves through the macros, plays once and stays the current name when "
           "stopped";

    facade.calls.clear();
    audio.playMusic(engine::kMusicMainMenu, true);
    EXPECT_TRUE(facade.calls.empty()) << "the main-menu track has no file here";
    // With loop false, no " looped" suffix appears in the log.
    audio.playMusic(engine::kMusicMap, false);
    EXPECT_EQ(facade.calls, (std::vector<std::string>{"music " + full("audio/music/map.m4a")}))
        << "a missing track still becomes the current name, so the map track plays again";
}

TEST_F(AudioEngineTest, EffectsPlayExistingFilesAndForwardById) {
    TestAudioEngine audio(&facade);
    // playEffect returns the facade's id, or -1 when the resolved file does not exist.
    EXPECT_EQ(audio.playEffect(engine::kSoundClick), 1);
    EXPECT_EQ(audio.playEffect("##sound_dir##Click##sound_ext##", true), 2);
    EXPECT_EQ(audio.playEffect("##sound_dir##Missing##sound_ext##"), -1);
    EXPECT_EQ(audio.playEffect(engine::kSoundCannotAfford), -1) << "the empty sound name has no file";
    audio.stopEffect(2);
    audio.pauseAllEffects();
    audio.resumeAllEffects();

    const std::string click = full("audio/sound/Click.m4a");
    // The default pitch, pan and gain are 1, 0 and 1, as the logged text shows.
    EXPECT_EQ(facade.calls, (std::vector<std::string>{
                                "effect " + click + " pitch 1.000000 pan 0.000000 gain 1.000000",
                                "effect " + click + " looped pitch 1.000000 pan 0.000000 gain 1.000000",
                                "stop effect 2",
                                "pause effects",
                                "resume effects",
                            }));
}

TEST_F(AudioEngineTest, SwitchesAreVolumesAndSavedValues) {
    using Saved = std::map<std::string, int>;
    // Each case sets the saved values, whether the callbacks are bound, and an optional
    // setSoundEnabled call made after onCreate. It then checks the volumes pushed to the facade,
    // both switch getters and the saved map.
    const struct {
        const char* name;
        bool bound;
        Saved before;
        std::optional<bool> soundSwitch;  // set after first use
        float effectsVolume, musicVolume;
        bool soundEnabled, musicEnabled;
        Saved after;
    } cases[] = {
        {"no saved switches means both on, written back as 1",
         true,
         {},
         {},
         1.0f,
         1.0f,
         true,
         true,
         Saved{{"music_enabled", 1}, {"sound_enabled", 1}}},
        {"music saved off is silent from the first use",
         true,
         Saved{{"music_enabled", 0}},
         {},
         1.0f,
         0.0f,
         true,
         false,
         Saved{{"music_enabled", 0}, {"sound_enabled", 1}}},
        {"sound switched off writes 0 and mutes effects",
         true,
         {},
         false,
         0.0f,
         1.0f,
         false,
         true,
         Saved{{"music_enabled", 1}, {"sound_enabled", 0}}},
        {"sound switched back on", true, Saved{{"sound_enabled", 0}}, true, 1.0f, 1.0f, true, true,
         Saved{{"music_enabled", 1}, {"sound_enabled", 1}}},
        {"any non-zero value is on",
         true,
         Saved{{"sound_enabled", 7}, {"music_enabled", -1}},
         {},
         1.0f,
         1.0f,
         true,
         true,
         Saved{{"music_enabled", 1}, {"sound_enabled", 1}}},
        {"unbound: switches read on and nothing is written", false, {}, false, 0.0f, 1.0f, true, true, {}},
    };
    for (const auto& c : cases) {
        saved = c.before;
        // Clears the callbacks left by the previous case, so an unbound case really runs unbound.
        AudioEngine::bindSaveFile(nullptr, nullptr);
        if (c.bound) bindSaveFile();
        // Each case gets a fresh facade, so no volume carries over from an earlier case.
        RecordingFacade platform;
        TestAudioEngine audio(&platform);
        // onCreate reads both switches, sets both facade volumes and, when bound, writes each
        // switch back as 1 or 0; a saved 7 comes back as 1.
        audio.onCreate();
        if (c.soundSwitch) audio.setSoundEnabled(*c.soundSwitch);

        EXPECT_EQ(platform.effectsVolume, c.effectsVolume) << c.name;
        EXPECT_EQ(platform.musicVolume, c.musicVolume) << c.name;
        // The getters read through the save-file callbacks, so the unbound case still reports
        // sound on although setSoundEnabled(false) muted effects.
        EXPECT_EQ(audio.isSoundEnabled(), c.soundEnabled) << c.name;
        EXPECT_EQ(audio.isMusicEnabled(), c.musicEnabled) << c.name;
        // Unbound cases must leave saved exactly as it was set.
        EXPECT_EQ(saved, c.bound ? c.after : c.before) << c.name;
    }
}

TEST_F(AudioEngineTest, MusicSwitchTakesEffectAtOnce) {
    bindSaveFile();
    TestAudioEngine audio(&facade);
    audio.onCreate();
    // The switch acts at once through the music volume and the saved value together.
    audio.setMusicEnabled(false);
    EXPECT_EQ(facade.musicVolume, 0.0f);
    EXPECT_EQ(saved["music_enabled"], 0);
    EXPECT_FALSE(audio.isMusicEnabled());
    audio.setMusicEnabled(true);
    EXPECT_EQ(facade.musicVolume, 1.0f);
    EXPECT_EQ(saved["music_enabled"], 1);
}

// Through the real facade and mixer (SDL's dummy driver without a sound card).
TEST_F(AudioEngineTest, AMusicMacroPlaysTheCommittedTone) {
    // Points the real FileUtils at the committed fixtures and redefines the macros, so music_map
    // resolves to audio/tone with the usual music extension.
    engine::FileUtils::getInstance()->setSearchPaths({sourceDir() + "/tests/fixtures"});
    xmlLoader::set_macro("music_dir", "audio/");
    xmlLoader::set_macro("music_map", "##music_dir##tone##music_ext##");
    TestAudioEngine audio(SimpleAudioEngine::getInstance());
    audio.playMusic(engine::kMusicMap, true);
    EXPECT_TRUE(SimpleAudioEngine::getInstance()->isBackgroundMusicPlaying());
    const int effect = audio.playEffect("##music_dir##tone##music_ext##");
    EXPECT_GT(effect, 0);
    audio.stopEffect(effect);
    audio.stopMusic();
    EXPECT_FALSE(SimpleAudioEngine::getInstance()->isBackgroundMusicPlaying());
    // Destroys the backend singleton so it does not outlive this test.
    engine::AudioBackend::destroyInstance();
}

TEST(SoundTable, DefinesEveryMusicMacroAsAMusicFile) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_file((sourceDir() + "/assets/ini/sounds.xml").c_str());
    ASSERT_TRUE(parsed) << parsed.description();
    std::map<std::string, std::string> table;
    for (const pugi::xml_node entry : document.document_element().children()) {
        // Every child of the root becomes a macro from its name and value attributes.
        table[entry.attribute("name").as_string()] = entry.attribute("value").as_string();
    }
    // Table values refer to music_dir and music_ext, so those are set from the engine's constants
    // as well.
    xmlLoader::set_macro("music_dir", engine::kMusicDir);
    xmlLoader::set_macro("music_ext", engine::kMusicExt);
    for (const auto& [name, value] : table)
        xmlLoader::set_macro(name, value);

    const struct {
        const char* macro;
        const char* file;
    } music[] = {
        {engine::kMusicMainMenu, "audio/music/mainmenu.m4a"},
        {engine::kMusicMap, "audio/music/map.m4a"},
        {engine::kMusicGamePeace, "audio/music/gamepeace.m4a"},
        {engine::kMusicGameBattle, "audio/music/gamebattle.m4a"},
        {engine::kMusicVictory, "audio/music/victory.m4a"},
        {engine::kMusicDefeat, "audio/music/defeat.m4a"},
    };
    for (const auto& m : music)
        EXPECT_EQ(xmlLoader::apply_macros(m.macro), m.file) << m.macro;

    for (const auto& [name, value] : table)
        xmlLoader::erase_macro(name);
    xmlLoader::erase_macro("music_dir");
    xmlLoader::erase_macro("music_ext");
}

TEST(SoundTable, EverySoundEffectIsShipped) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file((sourceDir() + "/assets/ini/sounds.xml").c_str()));
    xmlLoader::set_macro("sound_dir", engine::kSoundDir);
    xmlLoader::set_macro("sound_ext", engine::kSoundExt);
    int effects = 0;
    for (const pugi::xml_node entry : document.document_element().children()) {
        const std::string name = entry.attribute("name").as_string();
        // rfind at position 0 is a prefix test: only names starting with sound_ count as effects.
        if (name.rfind("sound_", 0) != 0) continue;
        ++effects;
        const std::string file = xmlLoader::apply_macros(entry.attribute("value").as_string());
        // Each effect must resolve under kSoundDir and exist as a regular file under assets/.
        EXPECT_EQ(file.rfind(engine::kSoundDir, 0), 0u) << name << ": " << file;
        EXPECT_TRUE(std::filesystem::is_regular_file(sourceDir() + "/assets/" + file))
            << name << ": " << file;
    }
    // Makes sure a table with no sound entries cannot pass with nothing checked.
    EXPECT_GT(effects, 0);
    xmlLoader::erase_macro("sound_dir");
    xmlLoader::erase_macro("sound_ext");
}

}  // namespace
