#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/sdl/SdlAudio.h"
#include "engine/content/ResourcesStore.h"
#include "platform/common/SoundSynth.h"
#include "platform/sdl/tests/ScopedEnv.h"

using platform::SdlAudio;

namespace {

// Tests that open this folder depend on clips such as CollectStar and Explosion_1 being in it
// under those names.
std::string ShippedSounds() { return (engine::ResourcesStore::DefaultContentRoot() / "audio").string(); }

// The disk driver writes what would be heard to a file: raw 16-bit stereo.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running side by side off one another's
        // recording.
        file = std::filesystem::temp_directory_path() / ("quorvane-audio-" + std::to_string(::getpid()) + ".raw");
        std::filesystem::remove(file);
        // SDL picks its driver when its audio subsystem starts, so both variables must be in place
        // before a test calls Open.
        driver.emplace("SDL_AUDIODRIVER", "disk");
        output.emplace("SDL_DISKAUDIOFILE", file.c_str());
    }
    void TearDown() override {
        // The driver holds the recording open while the device runs, so close before removing it.
        // After a test that closed the audio itself this is a second Close.
        audio.Close();
        std::filesystem::remove(file);
    }
    // Counts left and right samples separately, each one louder than 300 either way, which is
    // about 1% of full scale. An empty recording gives 0.
    std::size_t LoudSamples() const {
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t loud = 0;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            // Low byte first. The unsigned casts stop a byte of 0x80 or more from sign-extending
            // over the other half: 0xD4 0xFE joins to 0xFED4, which is -300 and just misses being
            // loud.
            auto v = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
            if (v > 300 || v < -300) ++loud;
        }
        return loud;
    }
    // The longest run of samples at full scale in the recording: a mix that clipped.
    std::size_t LongestFullScaleRun() const {
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t run = 0, longest = 0;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            auto v = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
            // Left and right samples alternate, so three stereo frames clipped on both sides make
            // a run of 6. One sample below full scale starts the count again from 0.
            run = (v >= 32767 || v <= -32767) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest;
    }

    std::filesystem::path file;
    // Empty until SetUp fills them. Declared before audio, they are destroyed after it.
    std::optional<ScopedEnv> driver, output;
    SdlAudio audio;
};

TEST_F(SdlAudioTest, AnEffectReachesTheDevice) {
    std::string error;
    ASSERT_TRUE(audio.Open(ShippedSounds(), error)) << error;
    audio.LoadNow();
    EXPECT_EQ(audio.driver(), "disk");
    for (std::string_view name : {"Click", "CollectStar", "Jump", "Music"}) EXPECT_TRUE(audio.HasClip(name));
    audio.PlayEffect("CollectStar");
    SDL_Delay(400);
    audio.Close();
    EXPECT_GT(LoudSamples(), 1000u);
}

// The loudest moment a run has, and more: the tune, a death, both explosions, a shot, a kick and the
// chimes all at once. The mix keeps below full scale, and the sound stays loud.
TEST_F(SdlAudioTest, ALoudMomentIsLimitedBelowFullScale) {
    std::string error;
    ASSERT_TRUE(audio.Open(ShippedSounds(), error)) << error;
    audio.LoadNow();
    audio.PlayMusic(true);
    int source = 1;
    for (int round = 0; round < 2; ++round) {
        for (std::string_view clip : {"Explosion_1", "Explosion_2", "CannonShoot", "DeadPlayer", "Kick", "CollectStar",
                                      "Unlock", "ResetPlayer", "Jump", "Click"})
            audio.Play(source++, clip, 1.0f, false, false);
        SDL_Delay(250);
    }
    audio.PlayEffect("Explosion_1");
    audio.PlayEffect("CollectStar");
    SDL_Delay(400);
    audio.Close();
    EXPECT_EQ(LongestFullScaleRun(), 0u);
    EXPECT_GT(LoudSamples(), 20000u);
}

TEST_F(SdlAudioTest, MutedEffectsStaySilent) {
    std::string error;
    ASSERT_TRUE(audio.Open(ShippedSounds(), error)) << error;
    audio.LoadNow();
    audio.SetEffectsMuted(true);
    audio.PlayEffect("CollectStar");
    audio.PlayEffect("no such sound");
    SDL_Delay(300);
    audio.Close();
    EXPECT_EQ(LoudSamples(), 0u);
}

TEST_F(SdlAudioTest, SourcesPlayOneClipEachAndReportItUntilItEnds) {
    std::string error;
    ASSERT_TRUE(audio.Open(ShippedSounds(), error)) << error;
    audio.LoadNow();
    audio.Play(7, "Music", 0.5f, false, true);
    audio.Play(8, "Click", 1.0f, false, false);
    EXPECT_TRUE(audio.IsPlaying(7));
    EXPECT_TRUE(audio.IsPlaying(8));
    // A new clip on a source replaces its old one.
    audio.Play(7, "Jump", 1.0f, true, false);
    EXPECT_TRUE(audio.IsPlaying(7));
    SDL_Delay(500);
    EXPECT_FALSE(audio.IsPlaying(7));
    EXPECT_FALSE(audio.IsPlaying(8));
    audio.Play(9, "Music", 1.0f, false, true);
    audio.Stop(9);
    EXPECT_FALSE(audio.IsPlaying(9));
    EXPECT_FALSE(audio.IsPlaying(12345));
    audio.Play(10, "unknown clip", 1.0f, false, false);
    EXPECT_FALSE(audio.IsPlaying(10));
}

TEST_F(SdlAudioTest, TheFolderHoldsTheClipsAndABrokenOrMissingOneIsLeftOut) {
    std::filesystem::path dir = file.parent_path() / ("quorvane-sounds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A designer's silent "Click": playing it leaves the file quiet.
    std::vector<std::uint8_t> wav = platform::SoundSynth::ToWav(std::vector<float>(4000, 0.0f));
    std::ofstream(dir / "Click.wav", std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    std::ofstream(dir / "Broken.wav") << "not a sound";
    std::ofstream(dir / "notes.txt") << "not a sound either, and not a clip";
    std::string error;
    ASSERT_TRUE(audio.Open(dir.string(), error)) << error;
    audio.LoadNow();
    EXPECT_TRUE(audio.HasClip("Click"));
    EXPECT_FALSE(audio.HasClip("Broken"));
    EXPECT_FALSE(audio.HasClip("notes"));
    // No file, no sound: nothing is made up in its place.
    EXPECT_FALSE(audio.HasClip("Jump"));
    audio.PlayEffect("Click");
    audio.PlayEffect("Jump");
    SDL_Delay(200);
    audio.Close();
    EXPECT_EQ(LoudSamples(), 0u);
    std::filesystem::remove_all(dir);
}

} // namespace

// The files are read off the game's thread once asked: a clip asked for meanwhile plays once its
// file is in, and one that no file brings never does. The tune is the mixer's streamed music, and
// a muted tune keeps playing, silently.
TEST_F(SdlAudioTest, ClipsAskedForWhileTheFilesLoadPlayOnceTheyAreIn) {
    std::string error;
    ASSERT_TRUE(audio.Open(ShippedSounds(), error)) << error;
    EXPECT_FALSE(audio.HasClip("Jump")) << "nothing is read before the front end asks";
    audio.StartLoading();
    audio.Play(1, "Music", 1.0f, true, true);
    audio.Play(2, "CollectStar", 1.0f, false, false);
    audio.Play(3, "Fanfare", 1.0f, false, false);
    audio.LoadNow();
    EXPECT_TRUE(audio.HasClip("Music"));
    EXPECT_TRUE(audio.IsPlaying(1));
    EXPECT_TRUE(audio.IsPlaying(2));
    EXPECT_FALSE(audio.IsPlaying(3));
    SDL_Delay(300);
    EXPECT_TRUE(audio.IsPlaying(1)) << "the muted tune plays on";
    audio.Close();
    EXPECT_GT(LoudSamples(), 1000u) << "the effect was heard";
}

TEST_F(SdlAudioTest, TheTuneStreamsAtItsVolumeAndStops) {
    std::string error;
    ASSERT_TRUE(audio.Open(ShippedSounds(), error)) << error;
    audio.LoadNow();
    audio.Play(7, "Music", 0.1f, false, true);
    EXPECT_TRUE(audio.IsPlaying(7));
    // A second long clip on another source takes the one music stream over.
    audio.Play(8, "Music", 1.0f, true, true);
    EXPECT_FALSE(audio.IsPlaying(7));
    EXPECT_TRUE(audio.IsPlaying(8));
    audio.SetMute(8, false);
    audio.SetVolume(8, 0.1f);
    SDL_Delay(500);
    audio.SetPaused(true);
    EXPECT_TRUE(audio.IsPlaying(8)) << "a paused tune still counts as playing";
    audio.SetPaused(false);
    audio.Stop(8);
    EXPECT_FALSE(audio.IsPlaying(8));
    audio.Close();
    EXPECT_GT(LoudSamples(), 1000u) << "the tune was heard at a tenth";
}
