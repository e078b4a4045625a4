// FFmpeg's functions the sound decoder calls, loaded at its first use rather
// than linked: FFmpeg and the codec libraries it pulls in would cost every
// start of the program tens of milliseconds of dynamic loading, for the few
// ".m4a" sounds a run may never play. The libraries are the ones Debian
// ships, by the sonames found at build time.
#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

// Every function the decoder calls, as X(name).
#define GEARFRONT_FFMPEG_FUNCTIONS(X) \
    X(avformat_open_input)            \
    X(avformat_find_stream_info)      \
    X(av_find_best_stream)            \
    X(av_read_frame)                  \
    X(avformat_close_input)           \
    X(avcodec_alloc_context3)         \
    X(avcodec_parameters_to_context)  \
    X(avcodec_open2)                  \
    X(avcodec_free_context)           \
    X(avcodec_receive_frame)          \
    X(avcodec_send_packet)            \
    X(av_packet_alloc)                \
    X(av_packet_free)                 \
    X(av_packet_unref)                \
    X(av_frame_alloc)                 \
    X(av_frame_free)                  \
    X(av_frame_unref)                 \
    X(av_strerror)                    \
    X(av_channel_layout_default)      \
    X(av_channel_layout_copy)         \
    X(av_channel_layout_uninit)       \
    X(swr_alloc_set_opts2)            \
    X(swr_init)                       \
    X(swr_free)                       \
    X(swr_get_out_samples)            \
    X(swr_convert)

namespace engine {

struct FFmpegLibrary {
#define GEARFRONT_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
    GEARFRONT_FFMPEG_FUNCTIONS(GEARFRONT_FFMPEG_POINTER)
#undef GEARFRONT_FFMPEG_POINTER

    // The functions, loaded at the first call from any thread; null when a
    // library or a function is missing, with the reason in `error` (the same
    // at every call). The libraries stay loaded until the program ends.
    static const FFmpegLibrary* load(std::string* error);
    // Starts the load on a thread of its own, once; a `load` meanwhile waits
    // for it. Its failure is kept for the first sound that needs FFmpeg.
    static void loadInBackground();
};

}  // namespace engine
