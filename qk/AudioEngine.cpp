/*
 * Plays music and effects through the facade held in _facade and keeps the two player switches in
 * a save file reached only through the callbacks given to bindSaveFile. Those callbacks sit in one
 * function-local static, so every instance shares them. Each switch is read with a default of 1
 * and is applied as a facade volume of 0 or 1. Sound names go through macro expansion and a
 * file-existence check before they reach the facade, so a missing file never reaches it.
 */
#include "qk/AudioEngine.h"

#include <utility>

#include "engine/platform/FileUtils.h"
#include "qk/loadxml/Macros.h"

namespace engine {

namespace {

constexpr char kSoundEnabledKey[] = "sound_enabled";
constexpr char kMusicEnabledKey[] = "music_enabled";

struct SaveFile {
    AudioEngine::ReadInt read;
    AudioEngine::WriteInt write;
};

SaveFile& saveFile() {
    static SaveFile binding;
    return binding;
}

bool readSwitch(const char* key) {
    const SaveFile& file = saveFile();
    // Asking with a default of 1 makes a key absent from the save file read as on.
    return (file.read ? file.read(key, 1) : 1) != 0;
}

void writeSwitch(const char* key, bool on) {
    const SaveFile& file = saveFile();
    if (file.write) file.write(key, on ? 1 : 0);
}

// The expanded name's full path, or the empty text when no such file exists.
std::string existingFile(const std::string& name) {
    // Macros are expanded before the existence check, so the check and the facade both see the
    // final path.
    const std::string path = xmlLoader::apply_macros(name);
    FileUtils* files = FileUtils::getInstance();
    return files->isFileExist(path) ? files->fullPathForFilename(path) : std::string();
}

}  // namespace

void AudioEngine::bindSaveFile(ReadInt read, WriteInt write) {
    saveFile() = SaveFile{std::move(read), std::move(write)};
}

void AudioEngine::onCreate() {
    // Each switch is written back here, so the next read finds it stored.
    setSoundEnabled(isSoundEnabled());
    setMusicEnabled(isMusicEnabled());
}

void AudioEngine::setSoundEnabled(bool on) {
    _facade->setEffectsVolume(on ? 1.0f : 0.0f);
    writeSwitch(kSoundEnabledKey, on);
}

bool AudioEngine::isSoundEnabled() const {
    return readSwitch(kSoundEnabledKey);
}

void AudioEngine::setMusicEnabled(bool on) {
    _facade->setBackgroundMusicVolume(on ? 1.0f : 0.0f);
    writeSwitch(kMusicEnabledKey, on);
}

bool AudioEngine::isMusicEnabled() const {
    return readSwitch(kMusicEnabledKey);
}

void AudioEngine::playMusic(const std::string& name, bool loop) {
    // Compared before expansion, and recorded before the file lookup, so a missing file still
    // blocks a repeat request for the same name.
    if (name == _currentMusic) return;
    _currentMusic = name;
    const std::string path = existingFile(name);
    if (!path.empty()) _facade->playBackgroundMusic(path.c_str(), loop);
}

void AudioEngine::stopMusic() {
    _facade->stopBackgroundMusic();
}

int AudioEngine::playEffect(const std::string& name, bool loop) {
    const std::string path = existingFile(name);
    if (path.empty()) return -1;
    return static_cast<int>(_facade->playEffect(path.c_str(), loop, 1.0f, 0.0f, 1.0f));
}

void AudioEngine::stopEffect(int soundId) {
    // The cast back to unsigned undoes the one in playEffect; -1 is passed through as its unsigned
    // image.
    _facade->stopEffect(static_cast<unsigned int>(soundId));
}

void AudioEngine::pauseAllEffects() {
    _facade->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    _facade->resumeAllEffects();
}

void AudioEngine::stopAllEffects() {
    _facade->stopAllEffects();
}

void AudioEngine::pauseMusic() {
    _facade->pauseBackgroundMusic();
}

void AudioEngine::resumeMusic() {
    _facade->resumeBackgroundMusic();
}

}  // namespace engine
