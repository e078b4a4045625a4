// The platform's one audio engine: opens the sound device (SDL2_mixer at
// 44.1 kHz, 16-bit stereo) and owns the background track and the effects.
// Without a sound device it falls back to SDL's dummy driver, which mixes in
// real time and discards the result; when even that fails it logs once and
// stays silent, every call still returning at once.
//
// Paths are full paths; the empty path names no file and plays nothing.
// Volumes are 0 to 1. Main thread only (the mixer's own thread never calls
// in here).
#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioBackendMusic;
class AudioBackendEffects;

class AudioBackend {
public:
    static AudioBackend* getInstance();
    // Closes the device and frees every sound; the next getInstance opens anew.
    static void destroyInstance();

    // A device (real or dummy) is open and sounds are mixed.
    bool isOpen() const { return _open; }
    // The SDL audio driver in use ("pulseaudio", "dummy", ...); "" when silent.
    std::string driverName() const;

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    // A track is loaded and ready to play.
    bool willPlayBackgroundMusic() const;
    bool isBackgroundMusicPlaying() const;

    float getBackgroundMusicVolume() const { return _musicVolume; }
    // Clamps to 0..1; a value that is not a number is refused with a log line.
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume() const { return _effectsVolume; }
    void setEffectsVolume(float volume);

    // Returns the new effect's id, never one given before; 0 when nothing
    // plays. The pitch is not applied.
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain);
    void pauseEffect(unsigned id);
    void pauseAllEffects();
    void resumeEffect(unsigned id);
    void resumeAllEffects();
    void stopEffect(unsigned id);
    void stopAllEffects();
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);

    bool isEffectPlaying(unsigned id) const;
    bool isEffectLoaded(const std::string& path) const;

private:
    AudioBackend();
    ~AudioBackend();

    bool _open = false;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    std::unique_ptr<AudioBackendMusic> _music;
    std::unique_ptr<AudioBackendEffects> _effects;
};

}  // namespace engine
