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

// How loud a sound is on a phone's speaker, in dB of full scale: what passes a 400 Hz high-pass
// (two poles; the speaker gives nothing lower), as the power of its loudest 50 ms stretches; with
// `share` 1 the whole sound counts, as for a tune that plays on.
double PhoneLoudness(const std::vector<float>& s, float gain, double share) {
    const double a = std::exp(-2 * 3.14159265358979 * 400 / SoundSynth::SampleRate);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const std::size_t window = SoundSynth::SampleRate / 20;
    std::vector<double> powers;
    double sum = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double x = s[i] * gain, y = a * (y1 + x - x1);
        x1 = x, y1 = y;
        const double z = a * (y2 + y - x2);
        x2 = y, y2 = z;
        sum += z * z;
        if ((i + 1) % window == 0) powers.push_back(sum / window), sum = 0;
    }
    std::sort(powers.begin(), powers.end(), std::greater<>());
    const std::size_t counted = std::max<std::size_t>(1, static_cast<std::size_t>(static_cast<double>(powers.size()) * share));
    double total = 0;
    for (std::size_t i = 0; i < counted && i < powers.size(); ++i) total += powers[i];
    return 10 * std::log10(total / static_cast<double>(counted) + 1e-20);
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

// The game plays the tune at a tenth of the effects' volume (the music handler's 0.1), so the file
// carries the loudness: on a phone's speaker it sits a music bed under the effects, not out of
// hearing (it was 22 dB under, with the bass and kick setting its peaks), and still never clips.
TEST(SoundSynthTest, TheTuneIsHeardUnderTheEffectsOnAPhoneAtItsGameVolume) {
    std::vector<double> effects;
    // The game's effects; the take-off whoosh is the feedback's own, played under them on purpose.
    for (std::string_view name : SoundSynth::Names())
        if (name != "Music" && name != "Whoosh") effects.push_back(PhoneLoudness(SoundSynth::Synthesize(name), 1.0f, 0.5));
    std::sort(effects.begin(), effects.end());
    const double typicalEffect = effects[effects.size() / 2];
    const std::vector<float> tune = SoundSynth::Synthesize("Music");
    const double music = PhoneLoudness(tune, 0.1f, 1.0);
    EXPECT_GT(music, typicalEffect - 14) << "effects " << typicalEffect << " dB, the tune " << music << " dB";
    EXPECT_LT(music, typicalEffect - 6) << "the tune must stay under the effects";
    EXPECT_LE(Peak(tune), 0.9f);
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
