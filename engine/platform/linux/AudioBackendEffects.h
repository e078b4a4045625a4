// Short sound effects on the mixer's channels. Each file is decoded once and
// kept by its full path until it is unloaded; a file that cannot be decoded
// is logged once and remembered, so playing it again costs nothing. Every
// effect gets a new id (ids are never reused), so a stale id can never reach a
// later effect that happens to play on the same channel. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL_mixer.h>

namespace engine {

class AudioBackendEffects {
public:
    AudioBackendEffects();
    ~AudioBackendEffects();
    AudioBackendEffects(const AudioBackendEffects&) = delete;
    AudioBackendEffects& operator=(const AudioBackendEffects&) = delete;

    // Starts the effect; pan -1 (left) to 1 (right), gain 0 to 1 on top of
    // the effects volume. Returns its id, or 0 when nothing plays.
    unsigned play(const std::string& path, bool loop, float pan, float gain);
    void pause(unsigned id);
    void resume(unsigned id);
    void stop(unsigned id);
    void pauseAll();
    void resumeAll();
    void stopAll();
    void preload(const std::string& path);
    // Stops the effect wherever it plays and forgets it (a failed file too).
    void unload(const std::string& path);
    void setVolume(float volume);

    // Audible now: started, not paused, not finished, not stopped.
    bool isPlaying(unsigned id) const;
    bool isLoaded(const std::string& path) const;

private:
    struct Sound;

    Sound* load(const std::string& path);
    // The channel the effect still holds, or -1 once it has ended.
    int channelOf(unsigned id) const;
    int freeChannel();
    void applyVolume(int channel);

    std::unordered_map<std::string, std::unique_ptr<Sound>> _sounds;  // null: the file failed
    std::vector<unsigned> _channelIds;
    std::vector<float> _channelGains;
    unsigned _nextId = 1;
    float _volume = 1.0f;
};

}  // namespace engine
