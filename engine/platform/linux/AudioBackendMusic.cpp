/*
 * Holds at most one track: either an SDL_mixer Mix_Music or, for files the decoder handles, an
 * AudioBackendMusicStream fed through Mix_HookMusic. play loads the track (reusing it when the
 * path matches), halts whatever plays, then starts one kind or the other. halt removes the hook
 * before the stream is restarted or freed. Every other call branches on which of the two is held.
 */
#include "engine/platform/linux/AudioBackendMusic.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

AudioBackendMusic::~AudioBackendMusic() {
    unload();
}

bool AudioBackendMusic::load(const std::string& path) {
    if (isLoaded() && path == _path) return true;
    unload();
    std::string error;
    if (AudioBackendDecoder::isNeededFor(path)) {
        _stream = AudioBackendMusicStream::open(path, error);
    } else {
        _music = Mix_LoadMUS(path.c_str());
        if (!_music) error = Mix_GetError();
    }
    if (!isLoaded()) {
        log("AudioBackend: cannot load music [%s]: %s", path.c_str(), error.c_str());
        return false;
    }
    _path = path;
    return true;
}

void AudioBackendMusic::play(const std::string& path, bool loop) {
    if (!load(path)) return;
    halt();
    if (_music) {
        Mix_VolumeMusic(static_cast<int>(std::lround(_volume * MIX_MAX_VOLUME)));
        // -1 loops forever; 1 plays the track once.
        if (Mix_PlayMusic(_music, loop ? -1 : 1) != 0) {
            log("AudioBackend: cannot play music [%s]: %s", path.c_str(), Mix_GetError());
        }
        return;
    }
    _stream->setVolume(_volume);
    _stream->start(loop);
    Mix_HookMusic(&AudioBackendMusicStream::mix, _stream.get());
    _hooked = true;
}

// Once the hook is removed the mixer no longer calls into the stream, so the
// stream may be restarted or freed without a lock.
void AudioBackendMusic::halt() {
    if (_hooked) {
        Mix_HookMusic(nullptr, nullptr);
        _hooked = false;
    }
    Mix_HaltMusic();
}

void AudioBackendMusic::unload() {
    halt();
    if (_music) Mix_FreeMusic(_music);
    _music = nullptr;
    _stream.reset();
    _path.clear();
}

void AudioBackendMusic::stop() {
    halt();
}

void AudioBackendMusic::pause() {
    if (_music) Mix_PauseMusic();
    if (_stream) _stream->setPaused(true);
}

void AudioBackendMusic::resume() {
    if (_music) Mix_ResumeMusic();
    if (_stream) _stream->setPaused(false);
}

void AudioBackendMusic::rewind() {
    if (_music) Mix_RewindMusic();
    // Only a hooked stream is rewound; an unstarted one already waits at its start.
    if (_stream && _hooked) _stream->rewind();
}

void AudioBackendMusic::setVolume(float volume) {
    _volume = volume;
    Mix_VolumeMusic(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
    if (_stream) _stream->setVolume(volume);
}

bool AudioBackendMusic::isPlaying() const {
    if (_music) return Mix_PlayingMusic() && !Mix_PausedMusic();
    // _hooked is only set while _stream exists, so the dereference is reached only with a stream.
    return _hooked && _stream->isPlaying();
}

}  // namespace engine
