/*
 * A thin facade over the AudioBackend singleton. Each call fetches the backend afresh, so the
 * first sound call creates it. Each call that takes a name first resolves it to a full path
 * through FileUtils. The only work done here is that path lookup and the clamping of volumes; all
 * playback state lives in the backend.
 */
#include "engine/platform/SimpleAudioEngine.h"

#include <algorithm>
#include <new>

#include "engine/platform/FileUtils.h"
#include "engine/platform/linux/AudioBackend.h"

namespace engine {

namespace {

SimpleAudioEngine* s_instance = nullptr;

// A missing name resolves to "", which the backend takes as "no file": the
// facade makes no test of its own.
std::string fullPath(const char* name) {
    if (!name || !*name) return {};
    return FileUtils::getInstance()->fullPathForFilename(name);
}

AudioBackend* backend() {
    return AudioBackend::getInstance();
}

}  // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    // With nothrow, a failed allocation leaves s_instance null, so the next call tries again.
    if (!s_instance) s_instance = new (std::nothrow) SimpleAudioEngine();
    return s_instance;
}

void SimpleAudioEngine::preloadBackgroundMusic(const char* filePath) {
    // Resolving the name here lets a preload and a later play of the same name reach the backend
    // as the same path.
    backend()->preloadBackgroundMusic(fullPath(filePath));
}

void SimpleAudioEngine::playBackgroundMusic(const char* filePath, bool loop) {
    backend()->playBackgroundMusic(fullPath(filePath), loop);
}

void SimpleAudioEngine::stopBackgroundMusic() {
    backend()->stopBackgroundMusic();
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    backend()->pauseBackgroundMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    backend()->resumeBackgroundMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic() {
    backend()->rewindBackgroundMusic();
}

bool SimpleAudioEngine::willPlayBackgroundMusic() {
    return backend()->willPlayBackgroundMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() {
    return backend()->isBackgroundMusicPlaying();
}

float SimpleAudioEngine::getBackgroundMusicVolume() {
    return backend()->getBackgroundMusicVolume();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    // std::clamp passes NaN through unchanged, so a NaN volume reaches the backend, which logs and
    // ignores it. Other values are clamped here: 1.5 becomes 1 and -0.2 becomes 0.
    backend()->setBackgroundMusicVolume(std::clamp(volume, 0.0f, 1.0f));
}

float SimpleAudioEngine::getEffectsVolume() {
    return backend()->getEffectsVolume();
}

void SimpleAudioEngine::setEffectsVolume(float volume) {
    backend()->setEffectsVolume(std::clamp(volume, 0.0f, 1.0f));
}

unsigned int SimpleAudioEngine::playEffect(const char* filePath, bool loop, float pitch, float pan,
                                           float gain) {
    // Returns the backend's id unchanged; the backend gives 0 when sound is off.
    return backend()->playEffect(fullPath(filePath), loop, pitch, pan, gain);
}

void SimpleAudioEngine::pauseEffect(unsigned int soundId) {
    backend()->pauseEffect(soundId);
}

void SimpleAudioEngine::pauseAllEffects() {
    backend()->pauseAllEffects();
}

void SimpleAudioEngine::resumeEffect(unsigned int soundId) {
    backend()->resumeEffect(soundId);
}

void SimpleAudioEngine::resumeAllEffects() {
    backend()->resumeAllEffects();
}

void SimpleAudioEngine::stopEffect(unsigned int soundId) {
    backend()->stopEffect(soundId);
}

void SimpleAudioEngine::stopAllEffects() {
    backend()->stopAllEffects();
}

void SimpleAudioEngine::preloadEffect(const char* filePath) {
    backend()->preloadEffect(fullPath(filePath));
}

void SimpleAudioEngine::unloadEffect(const char* filePath) {
    // The name is resolved the same way as in preloadEffect, so the backend sees the same key for
    // both.
    backend()->unloadEffect(fullPath(filePath));
}

}  // namespace engine
