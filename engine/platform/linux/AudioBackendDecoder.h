// Decodes a sound file with FFmpeg (loaded at the first file) into the mixer's format: interleaved
// signed 16-bit stereo at 44.1 kHz. The audio backend uses it for the formats
// SDL_mixer cannot read (".m4a"): whole for effects, a piece at a time for
// background music, so a long track is never decoded in one go.
//
// One decoder belongs to one thread at a time; it holds no global state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct SwrContext;
struct AVPacket;
struct AVFrame;

namespace engine {

class AudioBackendDecoder {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    // True for the files this decoder is for: the ones SDL_mixer cannot read.
    static bool isNeededFor(const std::string& path);

    AudioBackendDecoder() = default;
    ~AudioBackendDecoder();
    AudioBackendDecoder(const AudioBackendDecoder&) = delete;
    AudioBackendDecoder& operator=(const AudioBackendDecoder&) = delete;

    // Opens the first audio stream of the file. Returns false when the file
    // cannot be read or holds no decodable audio; `error` then says why.
    bool open(const std::string& path);

    // Writes up to `frames` stereo frames to `out`. Returns the number written,
    // fewer than asked only at the end of the stream (0 once it is over).
    int read(int16_t* out, int frames);

    const std::string& error() const { return _error; }

    // The whole file as interleaved stereo samples; nothing when it cannot be
    // opened (the reason goes to `error`, when given).
    static std::optional<std::vector<int16_t>> decodeAll(const std::string& path,
                                                         std::string* error = nullptr);

private:
    void close();
    bool fail(const std::string& what, int code);
    // Decodes until converted samples are waiting or the stream has ended.
    void decodeMore();
    void convert(const AVFrame* frame);

    // FFmpeg's functions, once a file was opened.
    const struct FFmpegLibrary* _av = nullptr;
    AVFormatContext* _format = nullptr;
    AVCodecContext* _codec = nullptr;
    SwrContext* _resampler = nullptr;
    AVPacket* _packet = nullptr;
    AVFrame* _frame = nullptr;
    int _stream = -1;
    bool _inputEnded = false;       // the demuxer has no more packets; the decoder is being drained
    bool _decoderEnded = false;     // every frame is out of the decoder and the resampler
    std::vector<int16_t> _pending;  // converted samples not yet read
    std::size_t _pendingOffset = 0;
    std::string _error;
};

}  // namespace engine
