// The one background track. SDL_mixer streams the formats it reads (WAV, Ogg,
// MP3, ...) from the file as it plays; ".m4a" goes through a decoder on the
// mixer's music hook. Either way nothing is decoded ahead on the main thread.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include <SDL_mixer.h>

#include "engine/platform/linux/AudioBackendMusicStream.h"

namespace engine {

class AudioBackendMusic {
public:
    AudioBackendMusic() = default;
    ~AudioBackendMusic();
    AudioBackendMusic(const AudioBackendMusic&) = delete;
    AudioBackendMusic& operator=(const AudioBackendMusic&) = delete;

    // Makes `path` the loaded track (stopping another one). Returns false, and
    // logs why, when it cannot be loaded; nothing is loaded then.
    bool load(const std::string& path);
    void play(const std::string& path, bool loop);
    void stop();
    void pause();
    void resume();
    // Back to the start of the track while it plays or is paused.
    void rewind();
    void setVolume(float volume);

    bool isLoaded() const { return _music || _stream; }
    bool isPlaying() const;

private:
    void halt();
    void unload();

    std::string _path;
    Mix_Music* _music = nullptr;
    std::unique_ptr<AudioBackendMusicStream> _stream;
    bool _hooked = false;
    float _volume = 1.0f;
};

}  // namespace engine
