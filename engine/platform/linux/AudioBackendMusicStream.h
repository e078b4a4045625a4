// A background track played through the mixer's music hook and decoded on the
// audio thread, one callback's worth at a time, so starting or looping a long
// track never holds up a frame. The main thread only flips flags; the callback
// does the decoding. One mutex guards everything the two threads share.
//
// Starting over means opening the file again (a seek would lose the decoder's
// start-up state), too slow to do while the main thread may wait on the lock. So
// a second decoder waits at the first sample: a loop or a rewind swaps the two
// under the lock, and the callback reopens the one it swapped out after
// releasing the lock. The spare is first opened the same way, by the first
// callback. Only the audio thread touches the decoders once the hook
// is set.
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
    // Whether the waiting decoder is at the first sample, due to be reopened
    // at the end of the current callback, or could not be reopened.
    enum class Spare { Ready, Stale, Failed };

    AudioBackendMusicStream() = default;
    void fill(int16_t* out, int frames);
    // The part of `fill` under the lock. Returns true when the spare decoder
    // is to be reopened.
    bool fillLocked(int16_t* out, int frames);

    mutable std::mutex _mutex;
    std::string _path;
    std::unique_ptr<AudioBackendDecoder> _decoder = std::make_unique<AudioBackendDecoder>();
    std::unique_ptr<AudioBackendDecoder> _spare = std::make_unique<AudioBackendDecoder>();
    Spare _spareState = Spare::Ready;
    bool _started = false;
    bool _paused = false;
    bool _finished = false;
    bool _loop = false;
    bool _rewindPending = false;
    bool _decoderMoved = false;  // the decoder has left the first sample
    float _volume = 1.0f;
};

}  // namespace engine
