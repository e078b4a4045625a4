#include "engine/platform/linux/AudioBackendMusicStream.h"

#include <cmath>
#include <cstring>

namespace engine {

std::unique_ptr<AudioBackendMusicStream> AudioBackendMusicStream::open(const std::string& path,
                                                                       std::string& error) {
    std::unique_ptr<AudioBackendMusicStream> stream(new AudioBackendMusicStream());
    if (!stream->_decoder->open(path)) {
        error = stream->_decoder->error();
        return nullptr;
    }
    stream->_path = path;
    // The mixer's first callback opens the spare: a second open here would
    // hold up the frame that starts the track.
    stream->_spareState = Spare::Stale;
    return stream;
}

void AudioBackendMusicStream::start(bool loop) {
    std::lock_guard<std::mutex> lock(_mutex);
    _started = true;
    _paused = false;
    _finished = false;
    _loop = loop;
    _rewindPending = _decoderMoved;
    // The file may be readable again: the next callback tries.
    if (_spareState == Spare::Failed) _spareState = Spare::Stale;
}

void AudioBackendMusicStream::setPaused(bool paused) {
    std::lock_guard<std::mutex> lock(_mutex);
    _paused = paused;
}

void AudioBackendMusicStream::rewind() {
    std::lock_guard<std::mutex> lock(_mutex);
    _rewindPending = _decoderMoved;
    _finished = false;
}

void AudioBackendMusicStream::setVolume(float volume) {
    std::lock_guard<std::mutex> lock(_mutex);
    _volume = volume;
}

bool AudioBackendMusicStream::isPlaying() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _started && !_paused && !_finished;
}

void AudioBackendMusicStream::mix(void* self, uint8_t* stream, int length) {
    // The mixer lays the music down first, on a zeroed buffer: what the track
    // does not fill stays silent.
    std::memset(stream, 0, static_cast<std::size_t>(length));
    const int frames = length / static_cast<int>(AudioBackendDecoder::kChannels * sizeof(int16_t));
    static_cast<AudioBackendMusicStream*>(self)->fill(reinterpret_cast<int16_t*>(stream), frames);
}

void AudioBackendMusicStream::fill(int16_t* out, int frames) {
    if (!fillLocked(out, frames)) return;
    const bool reopened = _spare->open(_path);
    std::lock_guard<std::mutex> lock(_mutex);
    _spareState = reopened ? Spare::Ready : Spare::Failed;
}

bool AudioBackendMusicStream::fillLocked(int16_t* out, int frames) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_started || _paused || _finished) return _spareState == Spare::Stale;

    int done = 0;
    bool producedSinceRewind = true;
    while (done < frames) {
        if (_rewindPending) {
            // A track shorter than a callback ends twice in one: the rest of
            // this callback stays silent while the spare is reopened.
            if (_spareState == Spare::Stale) break;
            if (_spareState == Spare::Failed) {
                _finished = true;
                break;
            }
            std::swap(_decoder, _spare);
            _spareState = Spare::Stale;
            _rewindPending = false;
            _decoderMoved = false;
            producedSinceRewind = false;
        }
        const int got = _decoder->read(out + static_cast<std::size_t>(done) * AudioBackendDecoder::kChannels,
                                       frames - done);
        if (got > 0) {
            producedSinceRewind = true;
            _decoderMoved = true;
        }
        done += got;
        if (done == frames) break;
        // The track is over. A loop starts again, unless the track gave nothing
        // since the last start: looping an empty track would never return.
        if (_loop && producedSinceRewind) {
            _rewindPending = true;
            continue;
        }
        _finished = true;
        break;
    }

    if (_volume < 1.0f) {
        const std::size_t samples = static_cast<std::size_t>(done) * AudioBackendDecoder::kChannels;
        for (std::size_t i = 0; i < samples; ++i)
            out[i] = static_cast<int16_t>(std::lround(out[i] * _volume));
    }
    return _spareState == Spare::Stale;
}

}  // namespace engine
