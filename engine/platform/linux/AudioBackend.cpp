/*
 * Plays sound through SDL and SDL_mixer behind a singleton that is made on first use. The
 * constructor opens the audio device, falling back to SDL's dummy driver. Only when one of them
 * opens does it make the music and effects parts. _open records the result; every call checks it
 * and, while sound is off, does nothing and answers false or 0. The volume setters check their
 * argument first and store it even while closed. destroyInstance deletes the singleton, and a
 * later getInstance opens the device again.
 */
#include "engine/platform/linux/AudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/linux/AudioBackendDecoder.h"
#include "engine/platform/linux/AudioBackendEffects.h"
#include "engine/platform/linux/AudioBackendMusic.h"

namespace engine {

namespace {

AudioBackend* s_instance = nullptr;

// The chunk size, in sample frames, handed to Mix_OpenAudioDevice.
constexpr int kChunkFrames = 1024;

// Opens the mixer on `driver` (null: SDL's choice). SDL converts to the device,
// so the mixer's own format is always the one asked for here, the format the
// decoder produces.
bool openDevice(const char* driver, std::string& why) {
    // The hint is forced only for this attempt and reset afterwards, so a later open without a
    // driver gets SDL's own choice again.
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!ok) {
        why = SDL_GetError();
    } else if (Mix_OpenAudioDevice(AudioBackendDecoder::kSampleRate, AUDIO_S16SYS,
                                   AudioBackendDecoder::kChannels, kChunkFrames, nullptr, 0) != 0) {
        why = Mix_GetError();
        // Undoing the subsystem init lets the fallback attempt start from scratch.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ok = false;
    }
    if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return ok;
}

// Refuses NaN (logged, nothing changes) and clamps the rest to 0..1.
bool acceptVolume(const char* what, float& volume) {
    if (std::isnan(volume)) {
        log("AudioBackend: %s volume is not a number; unchanged", what);
        return false;
    }
    // Example: 1.5 becomes 1 and -0.2 becomes 0.
    volume = std::clamp(volume, 0.0f, 1.0f);
    return true;
}

}  // namespace

AudioBackend* AudioBackend::getInstance() {
    if (!s_instance) s_instance = new AudioBackend();
    return s_instance;
}

void AudioBackend::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

AudioBackend::AudioBackend() {
    std::string why;
    // The reason from the first attempt is kept for the log lines below.
    _open = openDevice(nullptr, why);
    if (!_open) {
        std::string dummyWhy;
        _open = openDevice("dummy", dummyWhy);
        if (_open) {
            log("AudioBackend: no sound device (%s); mixing on the dummy driver", why.c_str());
        } else {
            log("AudioBackend: no sound device (%s; dummy driver: %s); sound is off", why.c_str(),
                dummyWhy.c_str());
            // Leaves _open false and _music and _effects unmade; every call below checks _open
            // before touching them.
            return;
        }
    }
    // Missing Ogg support is only logged; the backend stays open.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        log("AudioBackend: no Ogg support: %s", Mix_GetError());
    }
    _music = std::make_unique<AudioBackendMusic>();
    _effects = std::make_unique<AudioBackendEffects>();
}

AudioBackend::~AudioBackend() {
    if (!_open) return;
    // The parts are reset before Mix_CloseAudio and Mix_Quit, so their destructors run while the
    // mixer is still open.
    _music.reset();
    _effects.reset();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string AudioBackend::driverName() const {
    const char* name = _open ? SDL_GetCurrentAudioDriver() : nullptr;
    // Gives "" when sound is off or when SDL names no driver.
    return name ? name : "";
}

void AudioBackend::preloadBackgroundMusic(const std::string& path) {
    if (_open) _music->load(path);
}

void AudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    if (_open) _music->play(path, loop);
}

void AudioBackend::stopBackgroundMusic() {
    if (_open) _music->stop();
}

void AudioBackend::pauseBackgroundMusic() {
    if (_open) _music->pause();
}

void AudioBackend::resumeBackgroundMusic() {
    if (_open) _music->resume();
}

void AudioBackend::rewindBackgroundMusic() {
    if (_open) _music->rewind();
}

bool AudioBackend::willPlayBackgroundMusic() const {
    // False while sound is off, as with the other queries.
    return _open && _music->isLoaded();
}

bool AudioBackend::isBackgroundMusicPlaying() const {
    return _open && _music->isPlaying();
}

void AudioBackend::setBackgroundMusicVolume(float volume) {
    if (!acceptVolume("music", volume)) return;
    // Stored before the _open test, so the value is kept even while sound is off.
    _musicVolume = volume;
    if (_open) _music->setVolume(volume);
}

void AudioBackend::setEffectsVolume(float volume) {
    if (!acceptVolume("effects", volume)) return;
    _effectsVolume = volume;
    if (_open) _effects->setVolume(volume);
}

unsigned AudioBackend::playEffect(const std::string& path, bool loop, float /*pitch*/, float pan,
                                  float gain) {
    // Gives 0 while sound is off.
    return _open ? _effects->play(path, loop, pan, gain) : 0;
}

void AudioBackend::pauseEffect(unsigned id) {
    if (_open) _effects->pause(id);
}

void AudioBackend::pauseAllEffects() {
    if (_open) _effects->pauseAll();
}

void AudioBackend::resumeEffect(unsigned id) {
    if (_open) _effects->resume(id);
}

void AudioBackend::resumeAllEffects() {
    if (_open) _effects->resumeAll();
}

void AudioBackend::stopEffect(unsigned id) {
    if (_open) _effects->stop(id);
}

void AudioBackend::stopAllEffects() {
    if (_open) _effects->stopAll();
}

void AudioBackend::preloadEffect(const std::string& path) {
    if (_open) _effects->preload(path);
}

void AudioBackend::unloadEffect(const std::string& path) {
    if (_open) _effects->unload(path);
}

bool AudioBackend::isEffectPlaying(unsigned id) const {
    return _open && _effects->isPlaying(id);
}

bool AudioBackend::isEffectLoaded(const std::string& path) const {
    return _open && _effects->isLoaded(path);
}

}  // namespace engine
