/*
 * Turns a sound file into interleaved signed 16-bit stereo at 44.1 kHz, calling FFmpeg only
 * through the function table FFmpegLibrary::load returns. open builds the demuxer, decoder and
 * resampler in that order. Any failure on the way goes through fail, which records the reason and
 * tears everything down with close. read hands out frames from the _pending buffer and refills it
 * through decodeMore, which feeds packets to the decoder and passes each decoded frame through
 * convert into the resampler. decodeAll calls read in blocks to collect a whole file.
 */
#include "engine/platform/linux/AudioBackendDecoder.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/platform/linux/FFmpegLibrary.h"

namespace engine {

// Compares the last four characters, lowercased, with ".m4a": "Song.M4A" matches, while a path
// shorter than the extension is refused by the size test before any comparison.
bool AudioBackendDecoder::isNeededFor(const std::string& path) {
    static constexpr char kExtension[] = ".m4a";
    constexpr std::size_t length = sizeof kExtension - 1;
    if (path.size() < length) return false;
    return std::equal(path.end() - length, path.end(), kExtension,
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

AudioBackendDecoder::~AudioBackendDecoder() {
    close();
}

// Returns the object to its unopened state, so open can call it first and the same decoder can
// move on to another file; the FFmpeg free functions also null the pointers they are given.
void AudioBackendDecoder::close() {
    // Nothing of FFmpeg's is held before its functions are.
    if (_av) {
        _av->av_frame_free(&_frame);
        _av->av_packet_free(&_packet);
        _av->swr_free(&_resampler);
        _av->avcodec_free_context(&_codec);
        _av->avformat_close_input(&_format);
    }
    _stream = -1;
    _inputEnded = false;
    _decoderEnded = false;
    _pending.clear();
    _pendingOffset = 0;
}

// The reason is stored before close runs, and close leaves _error alone, so the caller can still
// read it afterwards; the result is always false, so callers can write `return fail(...)`.
bool AudioBackendDecoder::fail(const std::string& what, int code) {
    char reason[AV_ERROR_MAX_STRING_SIZE] = {};
    _av->av_strerror(code, reason, sizeof reason);
    _error = what + ": " + reason;
    close();
    return false;
}

bool AudioBackendDecoder::open(const std::string& path) {
    close();
    _error.clear();
    // The empty path is refused before FFmpeg is even loaded; when loading the library fails, load
    // has already filled _error.
    if (path.empty()) {
        _error = "no file name";
        return false;
    }
    _av = FFmpegLibrary::load(&_error);
    if (!_av) return false;

    int rc = _av->avformat_open_input(&_format, path.c_str(), nullptr, nullptr);
    if (rc < 0) return fail("cannot open", rc);
    rc = _av->avformat_find_stream_info(_format, nullptr);
    if (rc < 0) return fail("cannot read stream info", rc);

    const AVCodec* codec = nullptr;
    // Also hands back the decoder for the chosen stream in `codec`; a negative result is an FFmpeg
    // error code and goes straight to fail.
    _stream = _av->av_find_best_stream(_format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (_stream < 0) return fail("no audio stream", _stream);

    _codec = _av->avcodec_alloc_context3(codec);
    if (!_codec) return fail("cannot make a decoder", AVERROR(ENOMEM));
    rc = _av->avcodec_parameters_to_context(_codec, _format->streams[_stream]->codecpar);
    if (rc < 0) return fail("bad codec parameters", rc);
    rc = _av->avcodec_open2(_codec, codec, nullptr);
    if (rc < 0) return fail("cannot open the decoder", rc);
    // A zero rate or channel count would leave the resampler with no input format to convert from.
    if (_codec->sample_rate <= 0 || _codec->ch_layout.nb_channels <= 0) {
        return fail("unknown sample rate or channel count", AVERROR_INVALIDDATA);
    }

    // Some containers leave the channel order unset: take the usual layout
    // for the channel count then.
    AVChannelLayout inLayout{};
    if (_codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        _av->av_channel_layout_default(&inLayout, _codec->ch_layout.nb_channels);
    } else {
        _av->av_channel_layout_copy(&inLayout, &_codec->ch_layout);
    }
    // The output never changes, whatever the input: a 48 kHz mono float file, for example, comes
    // out as 44.1 kHz stereo S16.
    AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_STEREO;
    rc = _av->swr_alloc_set_opts2(&_resampler, &outLayout, AV_SAMPLE_FMT_S16, kSampleRate, &inLayout,
                                  _codec->sample_fmt, _codec->sample_rate, 0, nullptr);
    // The copied input layout is only needed while the options are set, so it is released whether
    // or not that call succeeded.
    _av->av_channel_layout_uninit(&inLayout);
    if (rc < 0) return fail("cannot set up the resampler", rc);
    rc = _av->swr_init(_resampler);
    if (rc < 0) return fail("cannot set up the resampler", rc);

    _packet = _av->av_packet_alloc();
    _frame = _av->av_frame_alloc();
    if (!_packet || !_frame) return fail("out of memory", AVERROR(ENOMEM));
    return true;
}

// swr_get_out_samples gives an upper bound for this input plus whatever the resampler still
// buffers. _pending grows by that bound, and after swr_convert it shrinks to what was really
// written. For example, 1024 frames at 48 kHz yield about 941 at 44.1 kHz. A null frame (no input)
// flushes the resampler's tail, and a negative result adds nothing.
void AudioBackendDecoder::convert(const AVFrame* frame) {
    const int inCount = frame ? frame->nb_samples : 0;
    const int outMax = _av->swr_get_out_samples(_resampler, inCount);
    if (outMax <= 0) return;
    const std::size_t base = _pending.size();
    _pending.resize(base + static_cast<std::size_t>(outMax) * kChannels);
    uint8_t* out = reinterpret_cast<uint8_t*>(_pending.data() + base);
    const uint8_t** in = frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr;
    const int got = _av->swr_convert(_resampler, &out, outMax, in, inCount);
    _pending.resize(base + static_cast<std::size_t>(std::max(got, 0)) * kChannels);
}

// Follows FFmpeg's send/receive cycle. Each pass first tries to take a frame; EAGAIN means the
// decoder wants another packet. The method returns after one converted frame, so read can copy it
// before more is decoded.
void AudioBackendDecoder::decodeMore() {
    while (!_decoderEnded) {
        int rc = _av->avcodec_receive_frame(_codec, _frame);
        if (rc == 0) {
            convert(_frame);
            _av->av_frame_unref(_frame);
            return;
        }
        if (rc == AVERROR_EOF) {
            convert(nullptr);  // what the resampler still holds is the last of the sound
            _decoderEnded = true;
            return;
        }
        if (rc != AVERROR(EAGAIN)) {
            fail("decoding stopped", rc);  // closes the decoder: `read` ends the stream
            return;
        }
        // Input is gone and the decoder still asks for more, so no frame can ever come; ending
        // here keeps the loop from spinning.
        if (_inputEnded) {
            _decoderEnded = true;
            return;
        }
        rc = _av->av_read_frame(_format, _packet);
        if (rc < 0) {
            _inputEnded = true;
            // A null packet puts the decoder into draining mode: the frames it still holds come
            // out, then AVERROR_EOF.
            _av->avcodec_send_packet(_codec, nullptr);
            continue;
        }
        // A damaged packet is skipped: the rest of the track still plays.
        if (_packet->stream_index == _stream) _av->avcodec_send_packet(_codec, _packet);
        // Packets of other streams are dropped unsent, and every packet is unreferenced before the
        // next read.
        _av->av_packet_unref(_packet);
    }
}

// Offsets into _pending count samples, while `frames` and `written` count stereo frames, hence the
// kChannels factors. Example: asked for 4096 with 941 frames pending, it copies 941, empties the
// buffer, decodes again and goes on. It stops once the decoder has ended or fail has closed it
// (null _codec).
int AudioBackendDecoder::read(int16_t* out, int frames) {
    if (!_codec) return 0;
    int written = 0;
    while (written < frames) {
        if (_pendingOffset == _pending.size()) {
            _pending.clear();
            _pendingOffset = 0;
            if (_decoderEnded) break;
            decodeMore();
            if (!_codec) break;
            continue;
        }
        const std::size_t available = (_pending.size() - _pendingOffset) / kChannels;
        const std::size_t count =
            std::min<std::size_t>(available, static_cast<std::size_t>(frames - written));
        std::memcpy(out + static_cast<std::size_t>(written) * kChannels, _pending.data() + _pendingOffset,
                    count * kChannels * sizeof(int16_t));
        _pendingOffset += count * kChannels;
        written += static_cast<int>(count);
    }
    return written;
}

// Reads in blocks of 4096 frames (16 KiB on the stack) until read returns 0. An empty result
// reports the decoder's own error when decoding failed partway, else "no sound in the file".
std::optional<std::vector<int16_t>> AudioBackendDecoder::decodeAll(const std::string& path,
                                                                   std::string* error) {
    AudioBackendDecoder decoder;
    if (!decoder.open(path)) {
        if (error) *error = decoder.error();
        return std::nullopt;
    }
    std::vector<int16_t> pcm;
    constexpr int kBlock = 4096;
    int16_t block[kBlock * kChannels];
    int got = 0;
    while ((got = decoder.read(block, kBlock)) > 0) {
        pcm.insert(pcm.end(), block, block + static_cast<std::size_t>(got) * kChannels);
    }
    if (pcm.empty()) {
        if (error) *error = decoder.error().empty() ? "no sound in the file" : decoder.error();
        return std::nullopt;
    }
    return pcm;
}

}  // namespace engine
