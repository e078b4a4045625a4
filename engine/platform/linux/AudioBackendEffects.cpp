/*
 * Plays short effects on SDL_mixer channels and keeps each decoded file under its path. For every
 * channel it records the id of the last effect started there and that effect's gain. play loads or
 * finds the sound, takes a channel from freeChannel, sets panning and volume, starts it and
 * records a fresh id. pause, resume, stop and isPlaying map an id back to its channel through
 * channelOf. A channel's volume is the effects volume times its effect's gain.
 */
#include "engine/platform/linux/AudioBackendEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/base/Log.h"
#include "engine/platform/linux/AudioBackendDecoder.h"

namespace engine {

namespace {
// The pool starts at 32 channels and doubles whenever all are busy: 32, 64, 128, 256, then no
// more.
constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 256;
}  // namespace

// A decoded effect. Files SDL_mixer reads own their samples inside the chunk;
// decoded ".m4a" samples live in `pcm`, which must outlive the chunk.
struct AudioBackendEffects::Sound {
    Mix_Chunk* chunk = nullptr;
    std::vector<int16_t> pcm;
    ~Sound() {
        if (chunk) Mix_FreeChunk(chunk);  // halts every channel that plays it
    }
};

// Both vectors take the count the mixer actually granted, so an index into them is always a
// channel number.
AudioBackendEffects::AudioBackendEffects() {
    const int channels = Mix_AllocateChannels(kFirstChannels);
    _channelIds.assign(static_cast<std::size_t>(channels), 0);
    _channelGains.assign(static_cast<std::size_t>(channels), 1.0f);
}

AudioBackendEffects::~AudioBackendEffects() {
    Mix_HaltChannel(-1);
    _sounds.clear();
}

// A cached entry is returned even when it is null, so a failed file is neither retried nor logged
// again until unload erases it.
AudioBackendEffects::Sound* AudioBackendEffects::load(const std::string& path) {
    auto found = _sounds.find(path);
    if (found != _sounds.end()) return found->second.get();

    auto sound = std::make_unique<Sound>();
    std::string error;
    if (AudioBackendDecoder::isNeededFor(path)) {
        auto pcm = AudioBackendDecoder::decodeAll(path, &error);
        // Mix_QuickLoad_RAW takes a Uint32 byte length. At 4 bytes per stereo frame that limit is
        // about 6.7 hours of 44.1 kHz sound.
        if (pcm && pcm->size() * sizeof(int16_t) > std::numeric_limits<Uint32>::max()) {
            error = "too long for one effect";
        } else if (pcm) {
            sound->pcm = std::move(*pcm);
            // The chunk points into the vector's buffer, which stays put because the vector is not
            // touched again while the Sound lives.
            sound->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(sound->pcm.data()),
                                             static_cast<Uint32>(sound->pcm.size() * sizeof(int16_t)));
            if (!sound->chunk) error = Mix_GetError();
        }
    } else {
        sound->chunk = Mix_LoadWAV(path.c_str());
        if (!sound->chunk) error = Mix_GetError();
    }
    if (!sound->chunk) {
        log("AudioBackend: cannot load effect [%s]: %s", path.c_str(), error.c_str());
        sound.reset();
    }
    // A failed load stores null under the path; that is how the failure is remembered.
    Sound* raw = sound.get();
    _sounds.emplace(path, std::move(sound));
    return raw;
}

void AudioBackendEffects::preload(const std::string& path) {
    load(path);
}

void AudioBackendEffects::unload(const std::string& path) {
    _sounds.erase(path);
}

int AudioBackendEffects::freeChannel() {
    // Only this thread starts channels; the mixer only ends them, so a channel
    // found free here stays free until it is started below.
    for (std::size_t channel = 0; channel < _channelIds.size(); ++channel) {
        if (!Mix_Playing(static_cast<int>(channel))) return static_cast<int>(channel);
    }
    // Example: all 32 channels busy, so 64 are requested and channel 32, the first new one, is
    // returned. -1 comes back when the pool is already at 256 or did not grow.
    const int had = static_cast<int>(_channelIds.size());
    if (had >= kMostChannels) return -1;
    const int now = Mix_AllocateChannels(std::min(had * 2, kMostChannels));
    _channelIds.resize(static_cast<std::size_t>(now), 0);
    _channelGains.resize(static_cast<std::size_t>(now), 1.0f);
    return now > had ? had : -1;
}

unsigned AudioBackendEffects::play(const std::string& path, bool loop, float pan, float gain) {
    Sound* sound = load(path);
    if (!sound) return 0;
    const int channel = freeChannel();
    if (channel < 0) {
        log("AudioBackend: all %d channels are busy; effect [%s] not played", kMostChannels, path.c_str());
        return 0;
    }

    // Non-finite input falls back to centre pan and full gain. Pan 0 gives 255/255, pan 0.5 gives
    // left round(127.5) = 128 and right 255, and pan -1 gives 255/0.
    if (!std::isfinite(pan)) pan = 0.0f;
    if (!std::isfinite(gain)) gain = 1.0f;
    pan = std::clamp(pan, -1.0f, 1.0f);
    const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
    const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(channel, left, right);  // 255/255 also clears what an earlier effect left
    _channelGains[static_cast<std::size_t>(channel)] = std::clamp(gain, 0.0f, 1.0f);
    applyVolume(channel);

    // -1 loops until stopped; 0 plays once.
    if (Mix_PlayChannel(channel, sound->chunk, loop ? -1 : 0) < 0) {
        log("AudioBackend: cannot play effect [%s]: %s", path.c_str(), Mix_GetError());
        return 0;
    }
    const unsigned id = _nextId++;
    // After the largest unsigned value the counter wraps and skips 0.
    if (_nextId == 0) _nextId = 1;  // 0 means "nothing played"
    _channelIds[static_cast<std::size_t>(channel)] = id;
    return id;
}

// Each channel keeps only its latest id, so an older id whose channel has moved on is not found.
// An ended effect keeps its id but fails the Mix_Playing test.
int AudioBackendEffects::channelOf(unsigned id) const {
    if (id == 0) return -1;
    for (std::size_t channel = 0; channel < _channelIds.size(); ++channel) {
        if (_channelIds[channel] == id)
            return Mix_Playing(static_cast<int>(channel)) ? static_cast<int>(channel) : -1;
    }
    return -1;
}

// Unknown, zero or ended ids leave every channel untouched.
void AudioBackendEffects::pause(unsigned id) {
    const int channel = channelOf(id);
    if (channel >= 0) Mix_Pause(channel);
}

void AudioBackendEffects::resume(unsigned id) {
    const int channel = channelOf(id);
    if (channel >= 0) Mix_Resume(channel);
}

void AudioBackendEffects::stop(unsigned id) {
    const int channel = channelOf(id);
    if (channel >= 0) Mix_HaltChannel(channel);
}

// -1 addresses every channel at once.
void AudioBackendEffects::pauseAll() {
    Mix_Pause(-1);
}

void AudioBackendEffects::resumeAll() {
    Mix_Resume(-1);
}

void AudioBackendEffects::stopAll() {
    Mix_HaltChannel(-1);
}

// Idle channels are updated too, and running effects change loudness at once.
void AudioBackendEffects::setVolume(float volume) {
    _volume = volume;
    for (std::size_t channel = 0; channel < _channelIds.size(); ++channel)
        applyVolume(static_cast<int>(channel));
}

// Example: effects volume 0.5 and gain 0.5 give round(0.25 × 128) = 32.
void AudioBackendEffects::applyVolume(int channel) {
    const float gain = _channelGains[static_cast<std::size_t>(channel)];
    Mix_Volume(channel, static_cast<int>(std::lround(_volume * gain * MIX_MAX_VOLUME)));
}

bool AudioBackendEffects::isPlaying(unsigned id) const {
    const int channel = channelOf(id);
    return channel >= 0 && !Mix_Paused(channel);
}

// A failed file has a null entry and counts as not loaded.
bool AudioBackendEffects::isLoaded(const std::string& path) const {
    auto found = _sounds.find(path);
    return found != _sounds.end() && found->second;
}

}  // namespace engine
