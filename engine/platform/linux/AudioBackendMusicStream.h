// A background track played through the mixer's music hook and decoded on the
// audio thread, one callback's worth at a time, so starting or looping a long
// track never holds up a frame. The main thread only flips flags; the callback
// does the decoding. One mutex guards everything the two threads share.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/linux/AudioBackendDecoder.h"

namespace engine {

class AudioBackendMusicStream {
public:
    // The track at `path`, ready to start; null when it cannot be decoded,
    // with the reason in `error`.
    static std::unique_ptr<AudioBackendMusicStream> open(const std::string& path, std::string& error);

    // Plays from the first sample; at the end it starts over when `loop` is set.
    void start(bool loop);
    void setPaused(bool paused);
    // Starts over from the first sample on the next callback.
    void rewind();
    void setVolume(float volume);
    // Started, not paused and not past its end.
    bool isPlaying() const;

    // The mixer's music hook: fills `stream` (`length` bytes of 16-bit stereo).
    static void mix(void* self, uint8_t* stream, int length);

private:
    AudioBackendMusicStream() = default;
    void fill(int16_t* out, int frames);

    mutable std::mutex _mutex;
    AudioBackendDecoder _decoder;
    bool _started = false;
    bool _paused = false;
    bool _finished = false;
    bool _loop = false;
    bool _rewindPending = false;
    bool _decoderMoved = false;  // the decoder has left the first sample
    float _volume = 1.0f;
};

}  // namespace engine
