#include "engine/platform/linux/AudioBackendMusicStream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "engine/platform/linux/AudioBackendDecoder.h"
#include "tests/engine/platform/linux/AudioTestFiles.h"
#include "tests/support/TempDirectory.h"

using engine::AudioBackendDecoder;
using engine::AudioBackendMusicStream;
namespace fs = std::filesystem;

namespace {

constexpr int kFramesPerCall = 1024;

// Calls the music hook as the mixer's thread does, until `samples` samples
// have been produced (rounded up to whole calls), and returns them all.
std::vector<int16_t> mixSamples(AudioBackendMusicStream* stream, std::size_t samples) {
    constexpr std::size_t kSamplesPerCall = kFramesPerCall * AudioBackendDecoder::kChannels;
    std::vector<int16_t> out((samples / kSamplesPerCall + 1) * kSamplesPerCall);
    for (std::size_t at = 0; at < out.size(); at += kSamplesPerCall) {
        AudioBackendMusicStream::mix(stream, reinterpret_cast<uint8_t*>(out.data() + at),
                                     static_cast<int>(kSamplesPerCall * sizeof(int16_t)));
    }
    return out;
}

// True when `out` holds the whole track starting at the sample `at`.
bool holdsTrackAt(const std::vector<int16_t>& out, const std::vector<int16_t>& track, std::size_t at) {
    return out.size() >= at + track.size() && std::equal(track.begin(), track.end(), out.begin() + at);
}

}  // namespace

TEST(AudioBackendMusicStream, LoopStartsOverFromTheFirstSample) {
    auto track = AudioBackendDecoder::decodeAll(audiotest::sound("tone.m4a"));
    ASSERT_TRUE(track);
    std::string error;
    auto stream = AudioBackendMusicStream::open(audiotest::sound("tone.m4a"), error);
    ASSERT_TRUE(stream) << error;
    stream->start(true);

    std::vector<int16_t> out = mixSamples(stream.get(), 3 * track->size());
    for (std::size_t pass = 0; pass < 3; ++pass)
        EXPECT_TRUE(holdsTrackAt(out, *track, pass * track->size())) << "pass " << pass;
    EXPECT_TRUE(stream->isPlaying());
}

TEST(AudioBackendMusicStream, MainThreadDoesNotWaitWhileTheLoopReopensTheFile) {
    testsupport::TempDirectory tmp;
    auto track = AudioBackendDecoder::decodeAll(audiotest::sound("tone.m4a"));
    ASSERT_TRUE(track);
    const std::string path = tmp / "track.m4a";
    fs::copy_file(audiotest::sound("tone.m4a"), path);
    std::string error;
    auto stream = AudioBackendMusicStream::open(path, error);
    ASSERT_TRUE(stream) << error;
    stream->start(true);
    // The first callback opens the spare decoder while the file is still there.
    const std::vector<int16_t> first = mixSamples(stream.get(), 1);

    // Past the loop point the file is opened again; a pipe in its place holds
    // that open (and then the read of the file's header) for as long as the
    // test keeps the pipe's write end open without writing.
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::vector<int16_t> out;
    std::thread mixer([&] {
        out = first;
        const std::vector<int16_t> rest = mixSamples(stream.get(), 3 * track->size());
        out.insert(out.end(), rest.begin(), rest.end());
    });
    int writeEnd = -1;
    audiotest::waitFor(
        [&] {
            // Succeeds once the mixer thread has opened the pipe to read.
            writeEnd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            return writeEnd >= 0;
        },
        std::chrono::seconds(30));
    auto playing = std::async(std::launch::async, [&] {
        stream->setVolume(1.0f);
        return stream->isPlaying();
    });
    // A generous bound only so that a lock held across the open fails the test
    // instead of hanging it.
    const bool answered = playing.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    ::close(writeEnd);  // the header read ends: the pipe is no track
    mixer.join();

    ASSERT_GE(writeEnd, 0);
    EXPECT_TRUE(answered) << "a main-thread call waited for the mixer thread's file open";
    EXPECT_TRUE(playing.get());
    EXPECT_TRUE(holdsTrackAt(out, *track, 0));
    EXPECT_TRUE(holdsTrackAt(out, *track, track->size())) << "the second pass plays whole";
    EXPECT_FALSE(stream->isPlaying()) << "with the file gone, the track ends at the next loop point";
}
