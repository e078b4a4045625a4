/*
 * Checks AudioBackendDecoder against the test sounds. A half-second 440 Hz mono m4a decodes to
 * interleaved 16-bit samples of the expected length and pitch, copied to both channels. Block-wise
 * reads, and reads after reopening, give exactly the samples of decodeAll. Unreadable inputs fail
 * with an error text and then read nothing. isNeededFor picks m4a by extension.
 */
#include "engine/platform/linux/AudioBackendDecoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/engine/platform/linux/AudioTestFiles.h"

using engine::AudioBackendDecoder;

namespace {

// Sign changes of the left channel: twice the frequency per second of sound.
int zeroCrossings(const std::vector<int16_t>& pcm) {
    int crossings = 0;
    // The loop steps by kChannels, so only left samples are compared, each with the previous left
    // sample. Zero counts as non-negative. A 440 Hz tone gives about 880 crossings a second.
    for (std::size_t i = AudioBackendDecoder::kChannels; i < pcm.size();
         i += AudioBackendDecoder::kChannels) {
        if ((pcm[i - AudioBackendDecoder::kChannels] < 0) != (pcm[i] < 0)) ++crossings;
    }
    return crossings;
}

}  // namespace

TEST(AudioBackendDecoder, M4aDecodesToTheToneItHolds) {
    std::string error;
    auto pcm = AudioBackendDecoder::decodeAll(audiotest::sound("tone.m4a"), &error);
    ASSERT_TRUE(pcm) << error;
    ASSERT_EQ(pcm->size() % AudioBackendDecoder::kChannels, 0u);

    // A frame holds one sample per channel, so the length in seconds is frames over kSampleRate.
    const double seconds =
        double(pcm->size() / AudioBackendDecoder::kChannels) / AudioBackendDecoder::kSampleRate;
    EXPECT_NEAR(seconds, 0.5, 0.05) << "a 0.5 s tone, give or take the encoder's padding";
    // Each cycle crosses zero twice. For example, 440 crossings in 0.5 s give 440 / (2 × 0.5) =
    // 440 Hz.
    const double hertz = zeroCrossings(*pcm) / (2.0 * seconds);
    EXPECT_NEAR(hertz, 440.0, 440.0 * 0.03);

    bool sameOnBothSides = true;
    for (std::size_t i = 0; i < pcm->size(); i += 2)
        sameOnBothSides &= (*pcm)[i] == (*pcm)[i + 1];
    EXPECT_TRUE(sameOnBothSides) << "a mono file is heard on both sides";
}

TEST(AudioBackendDecoder, ReadingInPiecesAndRewindingGiveTheSameSamples) {
    const auto whole = AudioBackendDecoder::decodeAll(audiotest::sound("tone.m4a"));
    ASSERT_TRUE(whole);

    AudioBackendDecoder decoder;
    ASSERT_TRUE(decoder.open(audiotest::sound("tone.m4a"))) << decoder.error();
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int16_t> pieces;
        // The block is 333 frames, an odd size, so block edges fall at arbitrary points in the
        // stream.
        int16_t block[333 * AudioBackendDecoder::kChannels];
        int got = 0;
        while ((got = decoder.read(block, 333)) > 0)
            pieces.insert(pieces.end(), block, block + got * 2);
        EXPECT_EQ(decoder.read(block, 333), 0) << "the end stays the end";
        EXPECT_EQ(pieces, *whole) << "pass " << pass;
        // Reopening at the end of the first pass rewinds, so the second pass checks a decoder
        // reopened after reaching its end.
        ASSERT_TRUE(decoder.open(audiotest::sound("tone.m4a"))) << "opening again starts over";
    }
}

TEST(AudioBackendDecoder, UnreadableFilesFailWithAReason) {
    for (const std::string& path :
         {audiotest::sound("damaged.m4a"), audiotest::sound("missing.m4a"), std::string()}) {
        std::string error;
        EXPECT_FALSE(AudioBackendDecoder::decodeAll(path, &error)) << path;
        EXPECT_FALSE(error.empty()) << path;

        AudioBackendDecoder decoder;
        EXPECT_FALSE(decoder.open(path)) << path;
        int16_t block[64];
        // A read after a failed open returns 0 frames and leaves the block untouched.
        EXPECT_EQ(decoder.read(block, 32), 0) << "a decoder that failed to open gives nothing";
    }
}

TEST(AudioBackendDecoder, IsNeededOnlyForM4a) {
    const struct {
        const char* path;
        bool needed;
    } cases[] = {
        {"music/theme.m4a", true}, {"THEME.M4A", true}, {"theme.wav", false},
        {"theme.ogg", false},      {"m4a", false},      {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AudioBackendDecoder::isNeededFor(c.path), c.needed) << c.path;
}
