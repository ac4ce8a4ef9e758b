/*
 * Checks the synthesizer through its three static functions: the named effects for length,
 * loudness and quiet ends, the tune for a smooth loop, an unknown name for an empty result, and
 * the WAV image at fixed byte offsets. The tests share no state, since each makes its own samples
 * or bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/common/SoundSynth.h"

using platform::SoundSynth;

namespace {

float Peak(const std::vector<float>& s) {
    float m = 0;
    // std::max keeps m when v is NaN, because the comparison is false, so a NaN sample goes unseen
    // here and needs the isfinite check.
    for (float v : s) m = std::max(m, std::fabs(v));
    return m;
}

TEST(SoundSynthTest, EveryEffectIsShortAudibleAndStartsAndEndsQuietly) {
    for (std::string_view name : SoundSynth::Names()) {
        if (name == "Music") continue;
        std::vector<float> s = SoundSynth::Synthesize(name);
        SCOPED_TRACE(std::string(name));
        ASSERT_FALSE(s.empty());
        float seconds = static_cast<float>(s.size()) / SoundSynth::SampleRate;
        EXPECT_GT(seconds, 0.03f);
        EXPECT_LT(seconds, 2.0f);
        EXPECT_GT(Peak(s), 0.3f);
        EXPECT_LE(Peak(s), 1.0f);
        for (float v : s) ASSERT_TRUE(std::isfinite(v));
        // No click at either end.
        EXPECT_LT(std::fabs(s.front()), 0.05f);
        EXPECT_LT(std::fabs(s.back()), 0.01f);
    }
}

TEST(SoundSynthTest, TheTuneLoopsWithoutASeam) {
    std::vector<float> s = SoundSynth::Synthesize("Music");
    // The reads of the front, the back and the first 2000 samples below rely on this length.
    ASSERT_GT(s.size(), static_cast<std::size_t>(8 * SoundSynth::SampleRate));
    EXPECT_LE(Peak(s), 1.0f);
    // The step across the loop point is no bigger than the steps the tune takes anyway.
    float largestStep = 0;
    for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), largestStep);
    // Not silent at its start: notes that ring past the end come round.
    float head = 0;
    for (std::size_t i = 0; i < 2000; ++i) head = std::max(head, std::fabs(s[i]));
    EXPECT_GT(head, 0.01f);
}

TEST(SoundSynthTest, UnknownNamesGiveNothing) { EXPECT_TRUE(SoundSynth::Synthesize("Fanfare").empty()); }

TEST(SoundSynthTest, WavImageHoldsClampedSixteenBitSamples) {
    std::vector<std::uint8_t> wav = SoundSynth::ToWav({0.0f, 1.0f, -1.0f, 2.0f}, 8000);
    ASSERT_EQ(wav.size(), 44u + 8u);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
    // Joins four bytes, lowest first, as WAV stores them: 8000 is 0x1F40, so the bytes from 24 are
    // 40 1F 00 00.
    auto u32 = [&](std::size_t at) { return wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | wav[at + 3] << 24; };
    auto i16 = [&](std::size_t at) { return static_cast<std::int16_t>(wav[at] | wav[at + 1] << 8); };
    EXPECT_EQ(u32(24), 8000u);
    EXPECT_EQ(u32(40), 8u);
    EXPECT_EQ(i16(44), 0);
    EXPECT_EQ(i16(46), 32767);
    // -1 gives -32767, not -32768, so both signs share one scale.
    EXPECT_EQ(i16(48), -32767);
    EXPECT_EQ(i16(50), 32767);  // beyond full scale is clamped, not wrapped
}

} // namespace
